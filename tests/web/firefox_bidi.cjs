// Debian's firefox-esr driven over WebDriver BiDi, the protocol it speaks itself: started headless
// with a profile of its own, it prints the address it listens on, and every command is one
// JSON message on that WebSocket. Only what the page's tests and benches use is here.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const { pollUntil } = require('./poll_until.cjs');

// Quiet, offline start-up: no first-run pages, updates, telemetry or connectivity checks.
const kPreferences = {
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.aboutwelcome.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'app.update.disabledForTesting': true,
  'extensions.update.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.sessionstore.resume_from_crash': false,
};

// WebDriver's codes for the keys that are not characters.
const kKeyCodes = {
  Enter: '\uE007', Tab: '\uE004', Escape: '\uE00C', Backspace: '\uE003', Shift: '\uE008',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Home: '\uE011', End: '\uE010', PageUp: '\uE00E', PageDown: '\uE00F', Space: ' ',
};
for (let n = 1; n <= 12; ++n) kKeyCodes['F' + n] = String.fromCharCode(0xe031 + n - 1);

function keyValue(name) {
  if (name in kKeyCodes) return kKeyCodes[name];
  if (name.length === 1) return name;
  throw new Error('firefox: no WebDriver code for the key ' + name);
}

class BidiConnection {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    socket.on('message', (data) => {
      const message = JSON.parse(String(data));
      if (message.id !== undefined && this.pending.has(message.id)) {
        const { resolve, reject, method } = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (message.type === 'error') reject(new Error(method + ': ' + message.error + ': ' + message.message));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message.method, message.params);
      }
    });
    socket.on('close', () => {
      for (const { reject, method } of this.pending.values()) reject(new Error(method + ': the browser closed'));
      this.pending.clear();
    });
  }

  send(method, params) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify({ id, method, params }));
    });
  }
}

// A function and a JSON argument, run in the page; its JSON result comes back. Arguments and
// results cross as JSON text, so that both browsers see the same values.
function wrapped(fn) {
  return 'async (json) => { const value = await (' + fn.toString() + ')(JSON.parse(json));' +
         ' return value === undefined ? "null" : JSON.stringify(value); }';
}

class FirefoxPage {
  constructor(browser, context) {
    this.browser = browser;
    this.context = context;
    this.errors = [];
  }

  get bidi() { return this.browser.bidi; }

  async goto(url) {
    await this.bidi.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
  }

  async evaluate(fn, arg) {
    const reply = await this.bidi.send('script.callFunction', {
      functionDeclaration: wrapped(fn), awaitPromise: true, resultOwnership: 'none',
      arguments: [{ type: 'string', value: JSON.stringify(arg === undefined ? null : arg) }],
      target: { context: this.context },
    });
    if (reply.type === 'exception') throw new Error('in the page: ' + reply.exceptionDetails.text);
    return JSON.parse(reply.result.value);
  }

  waitFor(fn, arg, timeoutMs) { return pollUntil(this, fn, arg, timeoutMs); }

  async element(selector) {
    const reply = await this.bidi.send('script.callFunction', {
      functionDeclaration: '(selector) => document.querySelector(selector)', awaitPromise: false,
      arguments: [{ type: 'string', value: selector }], resultOwnership: 'root',
      target: { context: this.context },
    });
    if (reply.type === 'exception' || reply.result.type !== 'node') throw new Error('no element ' + selector);
    return { sharedId: reply.result.sharedId };
  }

  async actions(actions) {
    await this.bidi.send('input.performActions', { context: this.context, actions });
    await this.bidi.send('input.releaseActions', { context: this.context });
  }

  // A key, or a chord such as 'Shift+Tab', pressed and released.
  async press(chord) {
    const keys = chord.split('+').map(keyValue);
    const actions = keys.map((value) => ({ type: 'keyDown', value }));
    for (const value of keys.slice().reverse()) actions.push({ type: 'keyUp', value });
    await this.actions([{ type: 'key', id: 'keyboard', actions }]);
  }

  async click(selector, count = 1) {
    const element = await this.element(selector);
    const steps = [{ type: 'pointerMove', x: 0, y: 0, origin: { type: 'element', element } }];
    for (let n = 0; n < count; ++n) steps.push({ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
    await this.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }]);
  }

  // The mouse to a place of the viewport, and pressed there if asked.
  async mouse(x, y, press) {
    const steps = [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' }];
    if (press) steps.push({ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
    await this.bidi.send('input.performActions', {
      context: this.context,
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }],
    });
  }

  async setFiles(selector, file) {
    const element = await this.element(selector);
    await this.bidi.send('input.setFiles', { context: this.context, element, files: [path.resolve(file)] });
  }

  async setViewport(width, height) {
    await this.bidi.send('browsingContext.setViewport', { context: this.context, viewport: { width, height } });
  }

  // True when the browser's accessibility tree holds a node of this role and name.
  async hasAccessible(role, name) {
    const { nodes } = await this.bidi.send('browsingContext.locateNodes', {
      context: this.context, locator: { type: 'accessibility', value: { role, name } },
    });
    return nodes.length > 0;
  }

  async screenshot(file) {
    const { data } = await this.bidi.send('browsingContext.captureScreenshot', { context: this.context });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }

  async close() {
    this.browser.pages.delete(this.context);
    await this.bidi.send('browsingContext.close', { context: this.context });
  }
}

// Starts firefox-esr headless on a profile in the scratch folder; resolves once a session is up.
async function launchFirefox({ executable, tools, scratch, viewport }) {
  const WebSocket = require(path.join(tools, 'ws'));
  const profile = fs.mkdtempSync(path.join(scratch, 'firefox-'));
  fs.writeFileSync(path.join(profile, 'user.js'), Object.entries(kPreferences)
    .map(([name, value]) => 'user_pref(' + JSON.stringify(name) + ', ' + JSON.stringify(value) + ');\n').join(''));
  const child = spawn(executable, ['--headless', '--no-remote', '--remote-debugging-port=0',
                                   '--profile', profile], { stdio: ['ignore', 'ignore', 'pipe'] });
  const address = await new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error('firefox did not start: ' + said.slice(-400))), 60000);
    child.stderr.on('data', (chunk) => {
      said += chunk;
      const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(said);
      if (found) { clearTimeout(timer); resolve(found[1]); }
    });
    child.on('exit', (code) => reject(new Error('firefox exited with ' + code + ': ' + said.slice(-400))));
  });
  child.stderr.resume();
  const socket = new WebSocket(address + '/session', { perMessageDeflate: false });
  await new Promise((resolve, reject) => { socket.on('open', resolve); socket.on('error', reject); });
  const bidi = new BidiConnection(socket);
  await bidi.send('session.new', { capabilities: {} });
  await bidi.send('session.subscribe', { events: ['log.entryAdded'] });

  const browser = {
    name: 'firefox', bidi, pages: new Map(), pid: child.pid,
    async newPage(options = {}) {
      const { context } = await bidi.send('browsingContext.create', { type: 'tab' });
      const page = new FirefoxPage(browser, context);
      browser.pages.set(context, page);
      const size = options.viewport || viewport;
      if (size) await page.setViewport(size.width, size.height);
      if (options.init) {
        await bidi.send('script.addPreloadScript', {
          functionDeclaration: '() => { (' + options.init.toString() + ')(); }', contexts: [context],
        });
      }
      return page;
    },
    async close() {
      try { await bidi.send('browser.close', {}); } catch (error) { /* closing already */ }
      await new Promise((resolve) => {
        if (child.exitCode !== null) resolve();
        else child.on('exit', resolve);
      });
      socket.terminate();
    },
  };
  bidi.listeners.push((method, params) => {
    if (method !== 'log.entryAdded' || params.level !== 'error') return;
    const page = params.source && browser.pages.get(params.source.context);
    if (page) page.errors.push(params.text);
  });
  return browser;
}

module.exports = { launchFirefox };
