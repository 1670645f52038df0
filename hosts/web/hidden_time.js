// A page in a background tab stops its run as a stopped process would: every wait of the run
// that ends while the page is hidden comes back only once it is shown. self.ReliefHiddenTime()
// gives hiddenMs(), the time the page has been hidden in all, and onceShown(resume), which
// calls resume now or, while the page is hidden, once it is shown again.
'use strict';

self.ReliefHiddenTime = function () {
  let hiddenTotal = 0;
  let hiddenSince = document.hidden ? performance.now() : null;
  let whenShown = [];
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      if (hiddenSince === null) hiddenSince = performance.now();
      return;
    }
    if (hiddenSince !== null) hiddenTotal += performance.now() - hiddenSince;
    hiddenSince = null;
    const waiting = whenShown;
    whenShown = [];
    for (const resume of waiting) resume();
  });
  return {
    hiddenMs: () => hiddenTotal + (hiddenSince === null ? 0 : performance.now() - hiddenSince),
    onceShown: (resume) => { if (hiddenSince === null) resume(); else whenShown.push(resume); },
  };
};
