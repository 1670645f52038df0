// The programs the page offers, in the order it shows them. The page and its service worker
// both read this list, so a program is added here (and, if it has panels of its own, they are
// marked data-programs in index.html).
self.reliefPrograms = [
  { name: 'one', title: 'ReliefOne', script: 'relief-one.js', wasm: 'relief-one.wasm', factory: 'createReliefOne' },
  { name: 'two', title: 'ReliefTwo', script: 'relief-two.js', wasm: 'relief-two.wasm', factory: 'createReliefTwo' },
  { name: 'three', title: 'ReliefThree', script: 'relief-three.js', wasm: 'relief-three.wasm', factory: 'createReliefThree' },
  { name: 'explore', title: 'Explore', script: 'relief-explore.js', wasm: 'relief-explore.wasm', factory: 'createReliefExplore' },
];
// The page's other modules, loaded when needed: the picture import.
self.reliefPageModules = {
  import: { script: 'relief-import.js', wasm: 'relief-import.wasm', factory: 'createReliefImport' },
};
