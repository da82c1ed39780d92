// Headless Chromium as the browser tests start it: Debian's chromium, driven by playwright-core,
// told to reach nothing beyond this machine (the tests also run in a network namespace with
// only loopback where the machine allows).
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";

export const chromiumPath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();

// WebGL 2 draws on Mesa's llvmpipe, reached through ANGLE on EGL: the rasteriser the desktop
// build's tests and benchmarks use on the same machine (bench/web-fps compares the two builds
// on it), and on a few cores several times as fast as Chromium's own SwiftShader, which
// SHELFSHOT_WEB_GL=swiftshader chooses instead.
const angle = process.env.SHELFSHOT_WEB_GL === "swiftshader"
  ? ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]
  : ["--use-angle=gl-egl", "--ignore-gpu-blocklist"];

export const chromiumArgs = [
  ...angle, "--disable-gpu-sandbox",
  // Nothing beyond this machine: no background traffic, no reports, no name look-ups but
  // localhost's and the loopback address the page is served on.
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--disable-domain-reliability", "--disable-client-side-phishing-detection", "--disable-breakpad",
  "--disable-default-apps", "--disable-extensions", "--no-pings", "--no-default-browser-check",
  "--metrics-recording-only", "--disable-features=MediaRouter,OptimizationHints,Translate,AutofillServerCommunication",
  "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1",
  "--no-first-run",
  // The script's taps are not the user gestures browsers want before playing sound.
  "--autoplay-policy=no-user-gesture-required",
];

/// A persistent context on `profile` (pages in it share IndexedDB, as tabs of one browser do).
export async function launch(modules, profile, options = {}) {
  const { chromium } = createRequire(modules + "/")("playwright-core");
  const isRoot = process.getuid && process.getuid() === 0;
  return chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    chromiumSandbox: !isRoot,  // the sandbox cannot start as root; everywhere else it stays on
    deviceScaleFactor: 1,
    ...options,
    args: chromiumArgs,
  });
}
