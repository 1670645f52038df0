// The picture-import dialog: a picture's relief previewed with the options (those of relief
// import), and run on at the visitor's word. The options stay from one picture to the next.
// self.ReliefImportDialog({ use(relief), closed() }) gives show(picture, name); use is given
// { bytes, note } when the visitor takes the relief, closed is called however the dialog ends.
'use strict';

self.ReliefImportDialog = function ({ use, closed }) {
  const dialog = document.getElementById('import');
  const preview = document.getElementById('import-preview').getContext('2d');
  const note = document.getElementById('import-note');
  const controls = {
    fit: document.getElementById('import-fit'), invert: document.getElementById('import-invert'),
    levels: document.getElementById('import-levels'), blur: document.getElementById('import-blur'),
  };
  let pending = null;  // { picture, name, fit, prepared, relief }

  function options() {
    const blur = Math.min(32, Math.max(0, Number(controls.blur.value) || 0));
    return { fit: controls.fit.value, invert: controls.invert.checked, levels: controls.levels.value, blur };
  }

  async function showPreview() {
    const shownTicket = previewsAsked;
    const chosen = options();
    const shown = pending;
    if (shown.fit !== chosen.fit) {
      shown.prepared = await self.ReliefPictureImport.prepare(shown.picture, chosen.fit);
      shown.fit = chosen.fit;
    }
    if (pending !== shown) return;
    shown.relief = shown.prepared.relief(chosen);
    const grey = preview.createImageData(320, 200);
    for (let i = 0; i < shown.relief.length; ++i) {
      grey.data.fill(shown.relief[i], 4 * i, 4 * i + 3);
      grey.data[4 * i + 3] = 255;
    }
    preview.putImageData(grey, 0, 0);
    if (pending !== shown) return;
    note.textContent = shown.prepared.oneShade
      ? 'The part of the picture used has one shade only: the relief is flat.'
      : 'Light is high, dark is low' + (chosen.invert ? ' (inverted: dark is high).' : '.');
    if (previewsAsked === shownTicket) window.reliefImportReady = true;
  }

  // One preview at a time, of the options as they are when it starts; a change that comes
  // meanwhile makes the next, and the previews asked for in between are skipped.
  let previews = Promise.resolve();
  let previewsAsked = 0;
  function askPreview() {
    const ticket = ++previewsAsked;
    window.reliefImportReady = false;
    previews = previews.then(() => (ticket === previewsAsked && pending ? showPreview() : null))
      .catch((error) => { note.textContent = 'Cannot import it: ' + error.message; });
  }

  for (const control of Object.values(controls)) control.addEventListener('change', askPreview);
  document.getElementById('import-use').addEventListener('click', () => {
    if (!pending || !pending.relief) return;
    const o = options();
    const relief = { bytes: pending.relief, note: pending.name + ': its relief (' + o.fit +
                     (o.invert ? ', dark is high' : '') + ', levels ' + o.levels + (o.blur ? ', blur ' + o.blur : '') + ')' };
    dialog.close();
    use(relief);
  });
  document.getElementById('import-cancel').addEventListener('click', () => dialog.close());
  dialog.addEventListener('close', () => {
    if (pending) pending.picture.close();
    pending = null;
    closed();
  });

  return {
    show(picture, name) {
      pending = { picture, name, fit: null, prepared: null, relief: null };
      document.getElementById('import-name').textContent =
        name + ', ' + picture.width + ' \u00d7 ' + picture.height + ' pixels';
      dialog.showModal();
      askPreview();
    },
  };
};
