// The browser build in headless Chromium on a phone-sized touch screen: the page boots to the
// main menu and draws it, taps open a level and start the fight, the stick moves the fighter and
// the punch button hurts an enemy, a turn of the phone lays the fight out again, a notched
// phone's safe area keeps the layout clear of its notch, saved progress survives a reload, the
// page's Recast and Detour build the desktop's nav meshes and walk an agent round a wall as the
// desktop does, and the bot plays a level.
// Inputs are real touch events; the game's console (wb_console) only reads what a player sees.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import path from "node:path";

const require = createRequire(path.join(process.env.WB_DRIVER, "node_modules") + "/");
const { chromium } = require("playwright-core");

const site = process.env.WB_SITE;
const phone = { width: 844, height: 390 };  // a phone held sideways, in CSS pixels
const upright = { width: phone.height, height: phone.width };  // the same phone turned
let shape = phone;  // the page's viewport now
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };

let server, base, browser, context, page;

function serve() {
  return new Promise((resolve) => {
    server = createServer(async (req, res) => {
      const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
      const file = path.join(site, name === "/" ? "index.html" : path.normalize(name));
      if (!file.startsWith(path.resolve(site))) return res.writeHead(403).end();
      try {
        const body = await readFile(file);
        res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" }).end(body);
      } catch {
        res.writeHead(404).end();
      }
    });
    server.listen(0, "127.0.0.1", () => resolve(`http://127.0.0.1:${server.address().port}/`));
  });
}

const con = (line) => page.evaluate((l) => Module.ccall("wb_console", "string", ["string"], [l]), line);
// Several lines with no frame of the page's own between them, as a headless game runs them.
const script = (lines) =>
  page.evaluate((all) => all.map((l) => Module.ccall("wb_console", "string", ["string"], [l])), lines);
const xyz = (answer) => answer.split(",").map(Number);

async function until(what, check, ms = 30000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}

// The game draws 720 pixels on the screen's shorter side; the page stretches that to the phone.
async function cssPerGamePixel() {
  const [w] = (await con("screen")).split(" ").map(Number);
  return shape.width / w;
}

// Whether the game's screen (its UI pixels and orientation) has the viewport's shape.
async function screenFits(view) {
  const [w, h, orientation] = (await con("screen")).split(" ");
  const upright = view.height > view.width;
  return Math.abs(w / h - view.width / view.height) < 0.01 && orientation.startsWith(upright ? "Portrait" : "Landscape");
}

// The centre of an object in the page's CSS pixels, where a finger would touch it.
async function centreOf(object) {
  const answer = await con(`area ${object}`);
  const [x, y, w, h] = answer.split(",").map(Number);
  assert.ok(w > 0 && h > 0, `${object} has an area on the screen: ${answer}`);
  const k = await cssPerGamePixel();
  const at = { x: (x + w / 2) * k, y: (y + h / 2) * k };
  assert.ok(at.x > 0 && at.y > 0 && at.x < shape.width && at.y < shape.height, `${object} is on the screen: ${answer}`);
  return at;
}

// Taps an object where the game draws it, once its show animation has settled.
async function tap(object) {
  await until(`${object} to be shown`, async () => (await con(`active ${object}`)) === "true");
  let at = await centreOf(object);
  for (;;) {
    await page.waitForTimeout(300);
    const now = await centreOf(object);
    if (Math.abs(now.x - at.x) < 0.5 && Math.abs(now.y - at.y) < 0.5) break;
    at = now;
  }
  await page.touchscreen.tap(at.x, at.y);
  return at;
}

// A full-screen ad (the simulated networks' test screen) covers the game when a level opens;
// a person closes it with its button.
const adScreen = '"Test ads/FullScreen"';
async function closeAnyAd() {
  if ((await con(`active ${adScreen}`)) !== "true") return false;
  await tap('"Test ads/FullScreen/Close"');
  await until("the ad to close", async () => (await con(`active ${adScreen}`)) !== "true");
  return true;
}

async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1 })) });
}

// What a screenshot holds: distinct colours, and the share of its most common colour.
async function pictureFacts(png) {
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const k = (px[i] >> 3) * 1024 + (px[i + 1] >> 3) * 32 + (px[i + 2] >> 3);
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    return { colours: counts.size, commonest: Math.max(...counts.values()) / (px.length / 4), width: img.width, height: img.height };
  }, png.toString("base64"));
}

let openedAt = 0;

async function openPage(query = "") {
  openedAt = Date.now();
  page = await context.newPage();
  page.on("pageerror", (e) => console.log("page error:", e.message));
  await page.goto(base + query);
}

async function bootToMenu() {
  await until("the game to start", () => page.evaluate(() => window.wbStarted === true), 60000);
  await until("the main menu", async () => (await con("scene")) === "MainMenu 0");
}

before(async () => {
  base = await serve();
  browser = await chromium.launch({
    executablePath: process.env.WB_CHROMIUM,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
  });
  context = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await openPage();
});

after(async () => {
  if (process.env.WB_WEB_SHOTS && page) await page.screenshot({ path: path.join(process.env.WB_WEB_SHOTS, "last.png") });
  await browser?.close();
  server?.close();
});

test("the page boots to a drawn main menu the size of the phone's screen", async () => {
  await until("the game to start", () => page.evaluate(() => window.wbStarted === true), 60000);
  const started = Date.now() - openedAt;
  await bootToMenu();
  console.log(`load: ${started} ms to the game's start, ${Date.now() - openedAt} ms to the main menu`);
  const drawn = Math.round((phone.width * 720) / phone.height);
  assert.match(await con("screen"), new RegExp(`^${drawn} 720 `), "720 rows, the phone's shape");
  await page.waitForTimeout(500);
  const facts = await pictureFacts(await page.screenshot());
  assert.ok(facts.colours > 20 && facts.commonest < 0.9, `the menu is drawn: ${JSON.stringify(facts)}`);
  assert.notEqual(await con("text UI/MainMenuPanel/Cash/CoinTxt"), "");
});

test("taps choose a fighter and a level and start the fight, with touch controls shown", async () => {
  await con("prefs.set Cash int 1234");
  await tap("UI/MainMenuPanel/PlayBtn");
  await tap("UI/CharacterSelectionPanel/SelectBtn");
  await tap("UI/LevelSelectionPanel/Levels/Level1");
  await until("the level", async () => (await con("scene")).startsWith("Level "));
  await until("the mission", async () => (await con("active UI/IntroductionPanel")) === "true");
  await page.waitForTimeout(500);
  await closeAnyAd();
  await tap("UI/IntroductionPanel/StartBtn");
  // (`active` answers for the object itself: the panel above is what the fight shows.)
  await until("the fight's panel", async () => (await con("active UI/GamePlayPanel")) === "true");
  assert.equal(await con("active UI/GamePlayPanel/Controls"), "true");
  assert.equal(await con("active UI/GamePlayPanel/Controls/PunchBtn"), "true");
  assert.equal(await con("device"), "Touch", "the taps made this a touch game");
  const stick = await centreOf("UI/GamePlayPanel/Controls/MoveStick");
  const punch = await centreOf("UI/GamePlayPanel/Controls/PunchBtn");
  // The phone layout: the stick low on the left, the strikes low on the right.
  assert.ok(stick.x < phone.width / 2 && stick.y > phone.height / 2, `stick at ${JSON.stringify(stick)}`);
  assert.ok(punch.x > phone.width / 2 && punch.y > phone.height / 2, `punch at ${JSON.stringify(punch)}`);
  await page.waitForTimeout(1000);  // the fight's panel scales in
  const facts = await pictureFacts(await page.screenshot(process.env.WB_WEB_SHOTS ? { path: path.join(process.env.WB_WEB_SHOTS, "fight.png") } : {}));
  assert.ok(facts.colours > 20 && facts.commonest < 0.9, `the fight is drawn: ${JSON.stringify(facts)}`);
});

test("the stick walks the fighter and the punch button hurts an enemy", async () => {
  const cdp = await context.newCDPSession(page);
  const player = "@tag:Player#0";
  const start = (await con(`get ${player} transform position`)).split(",").map(Number);
  const stick = await centreOf("UI/GamePlayPanel/Controls/MoveStick");
  // A thumb pushing the stick up, over a few frames, held, then lifted.
  await touch(cdp, "touchStart", [stick]);
  for (let i = 1; i <= 5; ++i) {
    await page.waitForTimeout(30);
    await touch(cdp, "touchMove", [{ x: stick.x, y: stick.y - 10 * i }]);
  }
  await page.waitForTimeout(1500);
  await touch(cdp, "touchEnd", []);
  const moved = (await con(`get ${player} transform position`)).split(",").map(Number);
  const walked = Math.hypot(moved[0] - start[0], moved[2] - start[2]);
  assert.ok(walked > 0.5, `the fighter walked ${walked} m`);

  const enemies = Number(await con("count-tag Enemy"));
  assert.ok(enemies > 0, "enemies are out");
  const healthOf = async () => {
    const all = [];
    for (let i = 0; i < enemies; ++i) all.push(Number(await con(`get @tag:Enemy#${i} HealthManager health`)));
    return all;
  };
  const before = await healthOf();
  const punch = await centreOf("UI/GamePlayPanel/Controls/PunchBtn");
  await until("an enemy's health to fall", async () => {
    await page.touchscreen.tap(punch.x, punch.y);
    const now = await healthOf();
    return now.some((h, i) => h < before[i]) && now;
  }, 45000);
});

test("a turned phone lays the fight out again, upright and back", async () => {
  for (const [view, name] of [[upright, "upright"], [phone, "sideways"]]) {
    shape = view;
    await page.setViewportSize(view);
    await until(`the game's screen to take the ${name} shape`, () => screenFits(view));
    await page.waitForTimeout(500);
    const stick = await centreOf("UI/GamePlayPanel/Controls/MoveStick");
    const punch = await centreOf("UI/GamePlayPanel/Controls/PunchBtn");
    assert.ok(stick.x < view.width / 2 && stick.y > view.height / 2, `${name}: stick at ${JSON.stringify(stick)}`);
    assert.ok(punch.x > view.width / 2 && punch.y > view.height / 2, `${name}: punch at ${JSON.stringify(punch)}`);
    const shot = process.env.WB_WEB_SHOTS ? { path: path.join(process.env.WB_WEB_SHOTS, `fight-${name}.png`) } : {};
    const facts = await pictureFacts(await page.screenshot(shot));
    assert.equal(`${facts.width}x${facts.height}`, `${view.width}x${view.height}`);
    assert.ok(facts.colours > 20 && facts.commonest < 0.9, `${name}: the fight is drawn: ${JSON.stringify(facts)}`);
    // Touches land where the screen now draws its buttons: the pause button pauses, RESUME resumes.
    await tap("UI/GamePlayPanel/PauseBtn");
    await until(`${name}: the pause screen`, async () => (await con("active UI/PausePanel")) === "true");
    await page.waitForTimeout(500);
    await closeAnyAd();  // the pause screen may open with one
    await tap("UI/PausePanel/ResumeBtn");
    await until(`${name}: the fight again`, async () => (await con("active UI/PausePanel")) !== "true");
  }
});

test("a notched phone's safe area reaches the game's layout", async () => {
  // Headless Chromium has no notch: the probe is padded as a notched phone's env() would pad it,
  // and a turn of the phone makes the game read it again.
  const notch = { left: 47, top: 0, right: 47, bottom: 21 };  // CSS pixels, held sideways
  const probe = (p) => page.evaluate((p) => {
    document.getElementById("safe-area").style.padding = p ? `${p.top}px ${p.right}px ${p.bottom}px ${p.left}px` : "";
  }, p);
  await probe(notch);
  for (const view of [upright, phone]) {
    shape = view;
    await page.setViewportSize(view);
    await until("the game's screen to take the new shape", () => screenFits(view));
  }
  const perCss = 1 / (await cssPerGamePixel());
  const insets = (await con("screen insets")).split(" ").map(Number);
  [notch.left, notch.top, notch.right, notch.bottom].forEach((css, i) =>
    assert.ok(Math.abs(insets[i] - css * perCss) < 1, `side ${i}: ${insets} for ${JSON.stringify(notch)}`));
  // The pause button keeps out of the notch on the right.
  const pause = await centreOf("UI/GamePlayPanel/PauseBtn");
  assert.ok(pause.x < phone.width - notch.right, `pause at ${JSON.stringify(pause)}`);
  await probe(null);
  for (const view of [upright, phone]) {
    shape = view;
    await page.setViewportSize(view);
    await until("the game's screen to take the new shape", () => screenFits(view));
  }
  assert.equal(await con("screen insets"), "0 0 0 0");
});

test("saved progress survives a reload", async () => {
  // The fighter chosen by tapping, and the cash set before, were both committed to the store.
  await until("the save to reach IndexedDB", () => page.evaluate(() => window.wbSaves > 0));
  await page.close();
  await openPage();
  await bootToMenu();
  assert.equal(await con("prefs.get Cash int"), "1234");
  assert.equal(await con("text UI/MainMenuPanel/Cash/CoinTxt"), "1234");
  assert.equal(await con("prefs.has selectedCharacter"), "true");
});

// The desktop's answers to the same lines (`wavebreaker --headless --exec -`, Recast and Detour
// linked in): the nav meshes' sizes; where the physics demo's agent is each second as it walks
// from one side of its fence to the other, round the fence's end; and where it is as it is sent
// back, its destination nudged (the end of its path slides), and it is moved by hand a little
// (its path's start slides) and far (it starts afresh).
const desktop = {
  demoMesh: "tiles 49 polygons 57",
  levelMesh: "tiles 24 polygons 47",
  walk: [[-3.24428, -2.2089], [-1.04563, -4.93195], [1.18926, -5.54853], [3.17075, -2.66344], [4.87396, -0.181032]],
  left: 0.220587,  // metres of path still to go at the end
  back: [[3.25819, 2.15848], [2.19686, 3.50452], [2.9855, -3.159], [0.773388, -5.259]],
  backLeft: 9.52648,
};

// Detour in the page is another build of it than the desktop's, on other floating point: within
// 5 mm after seconds of walking is the same walk (today they agree to six figures).
function sameWalk(answers, want, what) {
  const walk = answers.map(xyz);
  walk.forEach((at, i) => {
    const [x, z] = want[i];
    assert.ok(Math.hypot(at[0] - x, at[2] - z) < 0.005, `${what} ${i + 1}: the agent is at ${at}, not ${x},_,${z}`);
  });
  return walk;
}

test("the page's navigation builds the desktop's nav meshes and walks round a wall as the desktop does", async () => {
  const lines = ["load PhysicsDemo", "navmesh"];
  for (let s = 0; s < desktop.walk.length; ++s) lines.push("step 1", "get Agent transform position");
  lines.push("get Agent NavAgent remainingDistance", "prefs.set Level int 1", "load Level", "navmesh");
  const a = await script(lines);
  assert.equal(a[1], desktop.demoMesh, "the demo's nav mesh");
  assert.equal(a[a.length - 1], desktop.levelMesh, "the first level's nav mesh");
  const walk = sameWalk(desktop.walk.map((_, s) => a[3 + s * 2]), desktop.walk, "second");
  // The fence stands along x = 0 for |z| < 5; a straight walk would keep to z = 0.
  assert.ok(walk.some((at) => Math.abs(at[2]) > 5), `round the fence's end: ${JSON.stringify(walk)}`);
  const left = Number(a[a.length - 4]);
  assert.ok(Math.abs(left - desktop.left) < 0.005, `${left} m of path left, not ${desktop.left}`);

  const b = await script([
    "load PhysicsDemo", "step 5",
    "set Agent NavAgent destination -5,0,1", "step 0.5",
    "set Agent NavAgent destination -5,0,1.3", "step 0.5", "get Agent transform position",
    "set Agent transform position 3.28,0.01,2.13", "step 0.5", "get Agent transform position",
    "set Agent transform position 3.5,0,-4.8", "step 0.5", "get Agent transform position",
    "step 1.5", "get Agent transform position", "get Agent NavAgent remainingDistance",
  ]);
  sameWalk([b[6], b[9], b[12], b[14]], desktop.back, "step back");
  assert.ok(Math.abs(Number(b[15]) - desktop.backLeft) < 0.005, `${b[15]} m of path left, not ${desktop.backLeft}`);
});

test("the bot plays a level in the page", async () => {
  await page.close();
  await openPage("?args=--headless%20--bot%20--levels%201");
  const line = await until("the bot's summary", () =>
    page.evaluate(() => window.wbLines.find((l) => /^level 1: (complete|failed)/.test(l))), 120000);
  // The bot wins the first level on the desktop; in the page it must too, with the page's own
  // navigation (a loss there has meant enemies the bot cannot reach).
  assert.match(line, /^level 1: complete, stars \d, score \d+/);
});
