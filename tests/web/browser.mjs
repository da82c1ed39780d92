// Headless Chromium for the browser build's tests, driven over stdin/stdout one JSON line at a
// time: {"load": URL, "timeout": S} loads a page and streams its console as {"console": type,
// "text": ...} lines until the game prints "EXIT <status>" ({"exit": status}) or the time runs
// out ({"timeout": true}); the exit line also tells what the page's loading screen says
// ("loading": {"text", "shown", "lang"}). Pages share one fresh profile, so the save survives a reload.
//
// Chromium is told to reach nothing beyond this machine (tests/web/smoke.py also runs it in a
// network namespace with only loopback where the machine allows).
//
// Usage: node browser.mjs NODE_MODULES_DIR PROFILE_DIR WIDTH HEIGHT [DEVICE_PIXEL_RATIO]
// (Chromium is the `chromium` on PATH; the page's viewport is WIDTH x HEIGHT CSS pixels, each
// DEVICE_PIXEL_RATIO device pixels wide, 1 by default; a ratio above 1 is a phone, with touch.)
import readline from "node:readline";

import { chromiumPath, launch } from "./chromium.mjs";

const [modules, profile, width, height, ratio] = process.argv.slice(2);
const scale = Number(ratio || 1);
const executablePath = chromiumPath;

const send = (o) => process.stdout.write(JSON.stringify(o) + "\n");

const context = await launch(modules, profile, {
  viewport: { width: Number(width), height: Number(height) },
  deviceScaleFactor: scale,
  hasTouch: scale > 1,
  isMobile: scale > 1,
});
const page = context.pages()[0] || (await context.newPage());
let waiting = null;
page.on("console", (m) => {
  const text = m.text();
  send({ console: m.type(), text });
  const exit = /^EXIT (-?\d+)$/.exec(text);
  if (exit && waiting) waiting(Number(exit[1]));
});
page.on("pageerror", (e) => send({ console: "error", text: "page error: " + e.message }));
send({ ready: executablePath });

for await (const line of readline.createInterface({ input: process.stdin })) {
  const cmd = JSON.parse(line);
  if (cmd.quit) break;
  const started = Date.now();
  const exited = new Promise((resolve) => { waiting = resolve; });
  const timer = new Promise((resolve) => setTimeout(() => resolve(null), (cmd.timeout || 120) * 1000));
  await page.goto(cmd.load);
  const status = await Promise.race([exited, timer]);
  waiting = null;
  const loading = await page.evaluate(() => {
    const box = document.getElementById("loading");
    return box && { text: box.textContent.trim(), shown: getComputedStyle(box).display !== "none",
                    lang: document.documentElement.lang };
  }).catch(() => null);
  send(status === null ? { timeout: true } : { exit: status, seconds: (Date.now() - started) / 1000, loading });
}
await Promise.race([context.close(), new Promise((r) => setTimeout(r, 10000))]);
process.exit(0);
