// Asks fn(arg) in a page every 20 ms until it gives a true value (or a promise of one), in any
// of the test's browsers.
'use strict';

async function pollUntil(page, fn, arg, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > until) throw new Error('waited ' + timeoutMs + ' ms for ' + fn.toString());
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

module.exports = { pollUntil };
