// Serves a folder of static files on 127.0.0.1: `make serve` runs it on build/web, and the
// browser test starts one of its own on port 0. Usage: node serve_page.cjs FOLDER [PORT]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml', '.dat': 'application/octet-stream',
};

function servePage(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-cache' });
      response.end(bytes);
    });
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
