// A file the visitor gave the page, told apart and, when it is a picture, imported: the
// browser decodes it (any format it shows, EXIF orientation applied), and the import's own core
// (relief-import.wasm, built from cli/import) turns its rows into a relief as relief import does.
'use strict';

self.ReliefPictureImport = (function () {
  const kReliefBytes = 64000;
  const kStripRows = 256;
  const kFits = { cover: 0, contain: 1, stretch: 2 };
  const kLevels = { auto: 0, none: 1 };
  let loading = null;

  // The import module, loaded the first time a file comes.
  function module() {
    if (!loading) {
      const entry = self.reliefPageModules.import;
      loading = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = entry.script;
        script.onload = () => self[entry.factory]().then(resolve, reject);
        script.onerror = () => reject(new Error('cannot load ' + entry.script));
        document.head.appendChild(script);
      });
      loading.catch(() => { loading = null; });
    }
    return loading;
  }

  // What the file's first bytes say it is ("a PNG picture", "a PDF document"), or ''.
  function kindOf(m, bytes) {
    const head = bytes.subarray(0, 1024);
    m.HEAPU8.set(head, m._relief_file_head(head.length));
    return m.UTF8ToString(m._relief_file_kind());
  }

  // One of: { relief: bytes, note } to run on, { picture: ImageBitmap } to import, or
  // { refused: reason }. Only what is used is read: the first bytes, which tell the kind, and a
  // relief's 64000; a picture is held to the bounds relief import holds it to.
  async function examine(file) {
    const m = await module();
    const largest = m._relief_max_input_bytes();
    if (file.size > largest) return { refused: file.name + ': too large (over ' + largest / 2 ** 30 + ' GiB)' };
    const kind = kindOf(m, new Uint8Array(await file.slice(0, 1024).arrayBuffer()));
    const reliefOf = async () => new Uint8Array(await file.slice(0, kReliefBytes).arrayBuffer());
    if (file.size === kReliefBytes && !kind) return { relief: await reliefOf(), note: file.name + ': a relief' };
    let picture = null;
    try {
      picture = await createImageBitmap(file, { imageOrientation: 'from-image' });
    } catch (error) { /* not a picture this browser decodes */ }
    if (picture) {
      const refusal = m.UTF8ToString(m._relief_picture_size_refusal(picture.width, picture.height));
      if (!refusal) return { picture };
      picture.close();
      return { refused: file.name + ': ' + refusal };
    }
    if (kind.endsWith('picture')) return { refused: file.name + ': ' + kind + ', which this browser cannot decode' };
    if (kind) return { refused: file.name + ': ' + kind + ', neither a picture nor a relief' };
    if (file.size === 0) return { refused: file.name + ': an empty file, neither a picture nor a relief' };
    // Read as the programs read any file: a short one leaves the rest at height 0, a long
    // one is cut.
    const note = file.size < kReliefBytes
      ? file.size + ' bytes: the rest of the relief is flat'
      : file.size + ' bytes: the first 64000 are used';
    return { relief: await reliefOf(), note: file.name + ': ' + note };
  }

  // The picture's rows given to the import's core for one fit; then relief(options) gives a
  // relief for any invert, levels and blur. oneShade: the part used has one shade only.
  async function prepare(picture, fit) {
    const m = await module();
    // A canvas of one strip, drawn strip by strip: the picture's pixels are never all held
    // twice.
    const rows = Math.min(kStripRows, picture.height);
    const canvas = document.createElement('canvas');
    canvas.width = picture.width;
    canvas.height = rows;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    const strip = m._relief_import_begin(picture.width, picture.height, kFits[fit], rows);
    for (let y = 0; y < picture.height; y += rows) {
      const count = Math.min(rows, picture.height - y);
      context.clearRect(0, 0, picture.width, rows);
      context.drawImage(picture, 0, y, picture.width, count, 0, 0, picture.width, count);
      m.HEAPU8.set(context.getImageData(0, 0, picture.width, count).data, strip);
      m._relief_import_add_rows(count);
    }
    const oneShade = m._relief_import_end() !== 0;
    return {
      oneShade,
      relief({ invert, levels, blur }) {
        const at = m._relief_import_relief(invert ? 1 : 0, kLevels[levels], blur);
        return m.HEAPU8.slice(at, at + kReliefBytes);
      },
    };
  }

  return { examine, prepare };
})();
