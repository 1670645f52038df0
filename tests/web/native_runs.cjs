// The native headless runs the page is held against: a program's standard output, and the PNG
// capture of one of its frames.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const kBinaries = { one: 'relief_one/relief-one', two: 'relief_two/relief-two',
                    three: 'relief_three/relief-three', explore: 'relief_explore/relief-explore' };

function nativeRuns({ native, scratch, PNG }) {
  const defaultRelief = path.join(native, 'relief', 'bumpmap.dat');

  // A run in a folder of its own holding the relief; its own session, so that the dots go to
  // standard output as they do in the page, not to a terminal.
  function run(program, env, relief) {
    const folder = fs.mkdtempSync(path.join(scratch, 'native-'));
    fs.copyFileSync(relief || defaultRelief, path.join(folder, 'bumpmap.dat'));
    const result = spawnSync(path.resolve(native, kBinaries[program]), [], {
      cwd: folder, input: '', encoding: 'latin1', detached: true,
      env: { PATH: process.env.PATH, RELIEF_DISPLAY: 'none', ...env },
    });
    if (result.status !== 0) throw new Error(program + ' native run: status ' + result.status + ' ' + result.stderr);
    return { folder, stdout: result.stdout };
  }

  // The RGBA bytes of frame N (counted from 0 across the run) of a scripted run; more holds
  // further settings.
  function frame(program, keys, n, relief, simd, more) {
    const env = { RELIEF_KEYS: keys, RELIEF_CAPTURE: 'frames', ...more };
    if (simd) env.RELIEF_SIMD = simd;
    const { folder } = run(program, env, relief);
    const file = path.join(folder, 'frames', 'frame-' + String(n).padStart(5, '0') + '.png');
    return PNG.sync.read(fs.readFileSync(file), { skipRescale: true }).data;
  }

  // relief import's relief of a picture, with its command-line options.
  function importPicture(picture, args = []) {
    const output = path.join(fs.mkdtempSync(path.join(scratch, 'import-')), 'bumpmap.dat');
    const result = spawnSync(path.resolve(native, 'cli/relief'), ['import', picture, '-o', output, ...args],
                             { encoding: 'latin1' });
    if (result.status !== 0) throw new Error('relief import ' + picture + ': ' + result.stderr);
    return { file: output, bytes: fs.readFileSync(output) };
  }

  return { run, frame, importPicture, defaultRelief };
}

module.exports = { nativeRuns };
