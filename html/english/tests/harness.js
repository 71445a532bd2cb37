// Opens the editor page in headless Chromium with the recording stand-in for window.external.
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const GUI = path.resolve(__dirname, '..', 'gui');
const FLOATING_BUTTON = path.resolve(__dirname, '..', 'floatingButton');
const NOTIFIER = path.resolve(__dirname, '..', 'notifier');
const PAGE_URL = 'file://' + path.join(GUI, 'index.html');
const STANDIN = path.join(__dirname, 'standin.js');
const IEGUARD = path.join(__dirname, 'ieguard.js');

// Debian's chromium as found on PATH (PL_CHROMIUM names another one).
function chromiumPath() {
  if (process.env.PL_CHROMIUM) return process.env.PL_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  }
  return '/usr/bin/chromium';
}

function startBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
}

// A fresh page per call. errors collects page script errors; every request that would leave the
// machine is refused. oldBrowser gives the page what Internet Explorer 6 to 8 give it instead of the
// standard calls (see standin.js), so that its branches for them run.
async function openEditor(browser, { config, viewport, oldBrowser } = {}) {
  const page = await browser.newPage({ viewport: viewport || { width: 880, height: 660 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith('file:') || url.startsWith('about:') || url.startsWith('data:')) return route.continue();
    return route.abort();
  });
  if (oldBrowser) await page.addInitScript(() => { window.__plOldBrowser = true; });
  await page.addInitScript({ path: IEGUARD });
  await page.addInitScript({ path: STANDIN });
  if (config) {
    await page.addInitScript((c) => {
      for (const key in c) window.__pl.config[key] = c[key];
    }, config);
  }
  await page.goto(PAGE_URL);
  await page.waitForFunction(() => window.__pl.callsNamed('NotifyOnLoadDone').length === 1);
  return { page, errors };
}

function calls(page, name) {
  return page.evaluate((n) => window.__pl.callsNamed(n), name);
}

function clearCalls(page) {
  return page.evaluate(() => window.__pl.clear());
}

// The engine's calls for a checked text: words [id, text, start], phrases [id, text, colour, start].
function check(page, text, words, phrases) {
  return page.evaluate(([t, w, p]) => window.__pl.engine.check(t, w, p), [text, words, phrases]);
}

function plainText(page) {
  return page.evaluate(() => GetPlainText());
}

// Another window takes the focus from the page, as document.hasFocus() tells the page: a second tab of
// its browser comes to the front, and Playwright's focus emulation (which makes every page focused) is
// off. The returned function gives the focus back.
async function blurPage(page) {
  const [other] = await Promise.all([page.waitForEvent('popup'), page.evaluate(() => { window.open('about:blank'); })]);
  await other.bringToFront();
  const session = await page.context().newCDPSession(page);
  await session.send('Emulation.setFocusEmulationEnabled', { enabled: false });
  return async () => {
    await other.close();
    await page.bringToFront();
    await session.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await session.detach();
  };
}

const PAGES = path.resolve(__dirname, '..');
const TOOL_STANDIN = path.join(__dirname, 'toolstandin.js');

// A tool window's page (relative to html/english, as "dict/index.html") with the recording stand-in for
// its window.external (config.kind: 'generic', or 'resident' for the dictionary-mode page). Once the
// page has loaded, the window's own call follows: hidePreloader for a generic window, ResetEditor for
// the dictionary-mode window. Every request that would leave the machine is refused.
async function openToolPage(browser, relative, { config, viewport, oldBrowser } = {}) {
  const page = await browser.newPage({ viewport: viewport || { width: 640, height: 480 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const requests = [];
  await page.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith('file:') || url.startsWith('about:') || url.startsWith('data:')) return route.continue();
    requests.push(url);
    return route.abort();
  });
  if (oldBrowser) await page.addInitScript(() => { window.__plOldBrowser = true; });
  await page.addInitScript({ path: IEGUARD });
  await page.addInitScript({ path: TOOL_STANDIN });
  if (config) {
    await page.addInitScript((c) => {
      for (const key in c) window.__pl.config[key] = c[key];
    }, config);
  }
  const url = 'file://' + path.join(PAGES, relative);
  await page.goto(url);
  const kind = (config && config.kind) || 'generic';
  // The window skips a function the page does not define (the promotion page, from the web, has none).
  await page.evaluate(([k, u]) => {
    const name = k === 'resident' ? 'ResetEditor' : 'hidePreloader';
    if (typeof window[name] === 'function') window[name](k === 'resident' ? false : u);
  }, [kind, url]);
  return { page, errors, requests, url };
}

module.exports = { GUI, PAGES, FLOATING_BUTTON, NOTIFIER, PAGE_URL, startBrowser, openEditor, openToolPage, calls, clearCalls, check, plainText, blurPage };
