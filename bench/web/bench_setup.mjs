// What every page benchmark starts from: the tests' static server and their pinned
// playwright-core (tests/web), the command line's options, the site to measure, and
// opening a key script on a page.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const tests = path.join(repository, 'tests/web');
export const { startServer } = await import(path.join(tests, 'static_server.mjs'));
export const { chromium } = createRequire(path.join(tests, 'package.json'))('playwright-core');

// The value after name on the command line, or fallback.
export function argument(name, fallback) {
  const index = process.argv.indexOf(name);
  return index >= 0 && index + 1 < process.argv.length ? process.argv[index + 1] : fallback;
}

// --site, or the web build's site.
export const site = path.resolve(argument('--site', path.join(repository, 'build-web/site')));

// Drops a key script named name on the lesson's page, as a teacher drops a file on it, and
// waits until the page has opened it and the lesson sleeps again; the milliseconds that took.
export async function dropKeyScript(page, name, text) {
  return page.evaluate(async ([name, text]) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([text], name));
    const start = performance.now();
    const opened = Zukei.status.opened;
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: dropped, cancelable: true }));
    while (Zukei.status.opened === opened || !Zukei.status.waiting) {
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
    return performance.now() - start;
  }, [name, text]);
}

// An init script for a page whose start is timed: window.presentedMs is set to the first
// contentful paint (the moment the frame holding the first picture was presented, the same
// for an image and a canvas), with the lesson's line "読み込み中…" kept out of sight so that
// only a picture counts.
export const presentedProbe = () => {
  window.presentedMs = null;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.name === 'first-contentful-paint') window.presentedMs = entry.startTime;
    }
  }).observe({ type: 'paint', buffered: true });
  new MutationObserver(() => {
    const line = document.getElementById('loading');
    if (line) line.style.display = 'none';
  }).observe(document, { childList: true, subtree: true });
};
