// The browsers the page is tested and measured in, behind one small interface so that every
// check runs the same in each: Chromium through playwright-core, Firefox ESR over WebDriver BiDi
// (firefox_bidi.cjs). A page offers goto, evaluate(fn, arg), waitFor(fn, arg, ms), press(key),
// click(selector[, count]), mouse(x, y[, press]), setFiles(selector, file), setViewport,
// hasAccessible(role, name), screenshot, close, and the errors its console and scripts reported.
// Chromium also gives a phone's page (phonePage) that takes touches (touch(type, points)).
'use strict';
const fs = require('fs');
const path = require('path');
const { launchFirefox } = require('./firefox_bidi.cjs');
const { pollUntil } = require('./poll_until.cjs');

const kExecutables = { chromium: '/usr/bin/chromium', firefox: '/usr/bin/firefox-esr' };

class ChromiumPage {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', (error) => this.errors.push(String(error && error.message || error)));
    page.on('console', (message) => { if (message.type() === 'error') this.errors.push(message.text()); });
  }

  goto(url) { return this.page.goto(url); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  // A predicate that gives a promise is waited for, as in Firefox.
  waitFor(fn, arg, timeoutMs) { return pollUntil(this, fn, arg, timeoutMs); }
  press(key) { return this.page.keyboard.press(key); }
  click(selector, count = 1) { return this.page.click(selector, { clickCount: count }); }
  setFiles(selector, file) { return this.page.setInputFiles(selector, file); }
  async mouse(x, y, press) {
    await this.page.mouse.move(x, y);
    if (press) { await this.page.mouse.down(); await this.page.mouse.up(); }
  }
  setViewport(width, height) { return this.page.setViewportSize({ width, height }); }
  emulateColourScheme(scheme) { return this.page.emulateMedia({ colorScheme: scheme }); }
  async hasAccessible(role, name) {
    const session = await this.page.context().newCDPSession(this.page);
    const { nodes } = await session.send('Accessibility.getFullAXTree');
    await session.detach();
    return nodes.some((node) => !node.ignored && node.role && node.role.value === role &&
                                node.name && node.name.value === name);
  }
  screenshot(file) { return this.page.screenshot({ path: file }); }
  close() { return this.page.close(); }
  async touch(type, touchPoints) {
    if (!this.cdp) this.cdp = await this.page.context().newCDPSession(this.page);
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
}

async function launchChromium({ executable, tools, scratch, viewport }) {
  const { chromium } = require(path.join(tools, 'playwright-core'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--enable-precise-memory-info', '--js-flags=--expose-gc'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(scratch, 'chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: executable, headless: true, args, deviceScaleFactor: 1, viewport,
  });
  let phone = null;
  return {
    name: 'chromium',
    async newPage(options = {}) {
      const page = await context.newPage();
      if (options.viewport) await page.setViewportSize(options.viewport);
      if (options.init) await page.addInitScript(options.init);
      return new ChromiumPage(page);
    },
    // A phone's screen: 390 x 844 at three pixels a point, touch only.
    async phonePage() {
      if (!phone) {
        phone = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(scratch, 'phone-')), {
          executablePath: executable, headless: true, args, deviceScaleFactor: 3,
          viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
        });
      }
      return new ChromiumPage(await phone.newPage());
    },
    async close() {
      if (phone) await phone.close();
      await context.close();
    },
  };
}

// The memory, in MB, of the largest of the browser's processes that show pages (its renderers,
// Firefox's tab processes): the page's own process, where a leak of the page shows. rss is all
// it has in memory, shared libraries and memory shared with the browser's other processes
// included; pss shares those among the processes that map them; own is its private memory alone.
function pageProcessMemory(browserName) {
  const isPageProcess = browserName === 'firefox'
    ? (command) => command.includes('-contentproc') && / tab$/.test(command.trim())
    : (command) => command.includes('--type=renderer');
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + entry + '/stat', 'latin1');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (error) { /* gone meanwhile */ }
  }
  const ours = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (!ours.has(pid) && ours.has(parent)) { ours.add(pid); grew = true; }
    }
  }
  let largest = { rss: 0, pss: 0, own: 0 };
  for (const pid of ours) {
    try {
      const command = fs.readFileSync('/proc/' + pid + '/cmdline', 'latin1').replace(/\0/g, ' ');
      if (!isPageProcess(command)) continue;
      const rollup = fs.readFileSync('/proc/' + pid + '/smaps_rollup', 'latin1');
      const kb = (field) => Number((new RegExp('^' + field + ':\\s+([0-9]+)', 'm').exec(rollup) || [0, 0])[1]);
      const memory = { rss: kb('Rss') / 1024, pss: kb('Pss') / 1024,
                       own: (kb('Private_Clean') + kb('Private_Dirty')) / 1024 };
      if (memory.rss > largest.rss) largest = memory;
    } catch (error) { /* gone meanwhile */ }
  }
  return largest;
}

function pageProcessMb(browserName) {
  return pageProcessMemory(browserName).rss;
}

// name: chromium or firefox; executable defaults to Debian's.
function launchBrowser(name, { executable, tools, scratch, viewport }) {
  const launch = { chromium: launchChromium, firefox: launchFirefox }[name];
  if (!launch) throw new Error('no browser called ' + name + ' (chromium, firefox)');
  return launch({ executable: executable || kExecutables[name], tools: path.resolve(tools, 'node_modules'),
                  scratch, viewport });
}

module.exports = { launchBrowser, pageProcessMemory, pageProcessMb, kExecutables };
