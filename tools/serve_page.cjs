// Serves a folder of static files on 127.0.0.1: `make serve` runs it on build/web, and the
// browser test starts one of its own on port 0. Every file goes out with validators (an ETag
// from its contents and its Last-Modified), so that a browser revalidating it gets a 304, and
// compressed (brotli or gzip, as the browser accepts) when that makes it smaller.
// Usage: node serve_page.cjs FOLDER [PORT]
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.json': 'application/json', '.dat': 'application/octet-stream',
};

// The bytes of a file in each encoding, made once per version of the file.
const versions = new Map();
function versionOf(file, stat) {
  const known = versions.get(file);
  if (known && known.mtimeMs === stat.mtimeMs && known.size === stat.size) return known;
  const bytes = fs.readFileSync(file);
  const version = {
    mtimeMs: stat.mtimeMs, size: stat.size,
    etag: '"' + crypto.createHash('sha256').update(bytes).digest('base64url').slice(0, 22) + '"',
    lastModified: new Date(Math.floor(stat.mtimeMs / 1000) * 1000).toUTCString(),
    encodings: { identity: bytes },
  };
  const brotli = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } });
  if (brotli.length < bytes.length) version.encodings.br = brotli;
  const gzip = zlib.gzipSync(bytes, { level: 9 });
  if (gzip.length < bytes.length) version.encodings.gzip = gzip;
  versions.set(file, version);
  return version;
}

// The best encoding the request accepts: brotli, then gzip, then the bytes as they are.
function chooseEncoding(version, accepted) {
  const names = String(accepted || '').split(',').map((part) => part.trim().split(';')[0]);
  for (const name of ['br', 'gzip']) {
    if (version.encodings[name] && names.includes(name)) return name;
  }
  return 'identity';
}

// hooks.onRequest(request), when given, sees every request first and may refuse it by returning
// false: the connection is then dropped, as a server that is gone would.
function servePage(folder, port, hooks = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    if (hooks.onRequest && hooks.onRequest(request) === false) {
      request.socket.destroy();
      return;
    }
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    let stat;
    try {
      stat = fs.statSync(file);
      if (stat.isDirectory()) {
        file = path.join(file, 'index.html');
        stat = fs.statSync(file);
      }
    } catch (error) {
      response.writeHead(404).end();
      return;
    }
    const version = versionOf(file, stat);
    const headers = {
      'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
      // Always asked again, and answered with 304 when unchanged; the page's service worker keeps
      // the files for offline use.
      'Cache-Control': 'no-cache', ETag: version.etag, 'Last-Modified': version.lastModified,
      Vary: 'Accept-Encoding',
    };
    const match = request.headers['if-none-match'];
    const unchanged = match !== undefined
      ? match.split(',').map((tag) => tag.trim().replace(/^W\//, '')).includes(version.etag)
      : request.headers['if-modified-since'] === version.lastModified;
    if (unchanged) {
      response.writeHead(304, headers).end();
      return;
    }
    const encoding = chooseEncoding(version, request.headers['accept-encoding']);
    const body = version.encodings[encoding];
    if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

module.exports = { servePage };

if (require.main === module) {
  const folder = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8000);
  servePage(folder, port).then((server) => {
    console.log('relief: serving ' + folder + ' at http://127.0.0.1:' + server.address().port + '/');
  });
}
