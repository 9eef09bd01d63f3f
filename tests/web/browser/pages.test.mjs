// The four pages and the error page in headless Chromium behind lighttpd,
// with their style sheets, scripts and icon: what a user sees and does.
// Every test saves screenshots to OCHE_SCREENSHOT_DIR for a person to look at.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { chromium } from "playwright-core";

import { startServer } from "./server.mjs";

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
}

const sourceDir = required("OCHE_SOURCE_DIR");
const screenshots = required("OCHE_SCREENSHOT_DIR");
const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844 };

let server;
let context;
let profile;

before(async () => {
  mkdirSync(screenshots, { recursive: true });
  server = await startServer({
    sourceDir,
    program: required("OCHE_CGI_PROGRAM"),
    application: required("OCHE_FAKE_APPLICATION"),
    data: path.join(sourceDir, "tests", "data", "sample-berlin"),
    // The sample games were recorded in Berlin: their times replay only there.
    timeZone: "Europe/Berlin",
  });
  profile = mkdtempSync(path.join(os.tmpdir(), "oche-chromium-"));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.OCHE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    viewport: DESKTOP,
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  context.setDefaultTimeout(5000);
});

after(async () => {
  await context?.close();
  await server?.stop();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// Everything that went wrong while a page was open: script errors, console
// errors, requests that failed or were answered with an error status. The
// error page's own document fails by design: pass its address as `failing`.
function watch(page, failing) {
  const problems = [];
  const isDocument = (url) => url === failing;
  page.on("pageerror", (error) => problems.push(`script error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error" && !isDocument(message.location().url)) {
      problems.push(`console: ${message.text()}`);
    }
  });
  page.on("requestfailed", (request) => problems.push(`failed: ${request.url()} ${request.failure()?.errorText}`));
  page.on("response", (response) => {
    if (response.status() >= 400 && !isDocument(response.url())) {
      problems.push(`${response.status()}: ${response.url()}`);
    }
  });
  return problems;
}

async function open(target, { expectedStatus = 200 } = {}) {
  const page = await context.newPage();
  const url = server.url + target;
  const problems = watch(page, expectedStatus >= 400 ? url : undefined);
  const response = await page.goto(url);
  assert.equal(response.status(), expectedStatus, target);
  return { page, problems };
}

async function shoot(page, name, options = {}) {
  await page.screenshot({ path: path.join(screenshots, `${name}.png`), ...options });
}

// Picks an option of a filter form's select and waits for the page it loads.
async function choose(page, name, option) {
  const before = page.url();
  await Promise.all([
    page.waitForURL((url) => url.href !== before),
    page.selectOption(`form.filter select[name="${name}"]`, option),
  ]);
}

const search = (page) => new URL(page.url()).search;
const texts = (page, selector) => page.locator(selector).allTextContents();
const computed = (locator, property) =>
  locator.evaluate((element, name) => getComputedStyle(element)[name], property);

test("every page loads its style sheets, scripts and icon without errors, on a desktop and a phone", async () => {
  const pages = [
    { name: "launcher", target: "", title: "Launcher" },
    { name: "history", target: "?page=history&size=2&index=0", title: "History" },
    { name: "statistics", target: "?page=statistics&scope=year&index=0&sort=score", title: "Statistics - 2024" },
    {
      name: "chart",
      target: "?page=chart&scope=month&index=0&player=Smith%2C%20John",
      title: "Chart - Jan 2024 - Smith, John",
    },
  ];
  for (const { name, target, title } of pages) {
    const { page, problems } = await open(target);
    assert.equal(await page.title(), title);
    const sheets = await page.evaluate(() =>
      Array.from(document.styleSheets, (sheet) => ({ href: sheet.href, rules: sheet.cssRules.length }))
    );
    assert.equal(sheets.length, await page.locator('link[rel="stylesheet"]').count(), name);
    for (const sheet of sheets) assert.ok(sheet.rules > 0, `${sheet.href} has no rules`);
    // The scripts declare the viewport the pages lack, which shows they ran.
    assert.equal(await page.locator('meta[name="viewport"]').count(), 1, name);
    await shoot(page, name);
    await page.setViewportSize(PHONE);
    await shoot(page, `${name}-phone`);
    assert.deepEqual(problems, [], name);
    await page.close();
  }

  const { page, problems } = await open("?page=nowhere", { expectedStatus: 404 });
  assert.equal(await page.locator(".error h1").textContent(), "- 404 -");
  assert.equal(await computed(page.locator(".error"), "borderTopWidth"), "6px");
  const icon = await page.evaluate(async () => {
    const image = new Image();
    image.src = document.querySelector('link[rel="icon"]').href;
    await image.decode();
    return { width: image.naturalWidth, height: image.naturalHeight };
  });
  assert.deepEqual(icon, { width: 32, height: 32 });
  await shoot(page, "error");
  assert.deepEqual(problems, []);
  await page.close();
});

test("the history form pages through the games", async () => {
  const { page, problems } = await open("?page=history");
  assert.equal(await page.locator("h1").count(), 0);

  await choose(page, "size", "3");
  assert.equal(search(page), "?page=history&size=3");
  assert.equal(await page.locator("h1").count(), 0);
  // The label names its select, and a click on it gets there.
  await page.click('label[for="index"]');
  assert.equal(await page.evaluate(() => document.activeElement.name), "index");

  await choose(page, "index", { label: "295" });
  assert.equal(search(page), "?page=history&size=3&index=5");
  assert.deepEqual(await texts(page, "h1"), ["Game 295", "Game 294", "Game 293"]);

  // A new size keeps the starting game...
  await choose(page, "size", "4");
  assert.equal(search(page), "?page=history&size=4&index=5");
  assert.deepEqual(await texts(page, "h1"), ["Game 295", "Game 294", "Game 293", "Game 292"]);
  // ...moved back only as far as a whole page needs.
  await choose(page, "index", { label: "4" });
  await choose(page, "size", "10");
  assert.equal(search(page), "?page=history&size=10&index=290");
  assert.equal((await texts(page, "h1")).at(-1), "Game 1");

  // Busts, finishes and places stand out from plain darts.
  const plain = await computed(page.locator("td[title^='Dart']:not([class])").first(), "backgroundColor");
  for (const kind of ["bust", "finished", "place"]) {
    assert.notEqual(await computed(page.locator(`td.${kind}`).first(), "backgroundColor"), plain, kind);
  }
  await shoot(page, "history-form");

  await choose(page, "index", { label: "- select -" });
  assert.equal(search(page), "?page=history&size=10");
  await choose(page, "size", { label: "- select -" });
  assert.equal(search(page), "?page=history");
  assert.deepEqual(problems, []);
  await page.close();
});

test("the statistics form chooses a period, and a column head sorts the table", async () => {
  const { page, problems } = await open("?page=statistics");
  assert.equal(await page.locator("th a.active").textContent(), "Name");

  await choose(page, "scope", "year");
  assert.equal(search(page), "?page=statistics&scope=year");
  assert.equal(await page.locator("table").count(), 0);
  assert.deepEqual(await texts(page, 'select[name="index"] option'), ["- select -", "2024 [300]"]);

  await choose(page, "index", "0");
  assert.equal(search(page), "?page=statistics&scope=year&index=0");
  assert.equal(await page.title(), "Statistics - 2024");

  await Promise.all([page.waitForURL(/sort=games$/), page.click("th a >> text=Games")]);
  assert.equal(search(page), "?page=statistics&scope=year&index=0&sort=games");
  assert.equal(await page.locator("th a.active").textContent(), "Games");
  const games = (await texts(page, "tbody td:nth-child(3)")).map(Number);
  assert.ok(games.length > 1);
  assert.deepEqual(games, [...games].sort((a, b) => b - a));
  // The sort column is marked down the table.
  const row = page.locator("tbody tr").first();
  assert.notEqual(
    await computed(row.locator("td:nth-child(3)"), "backgroundColor"),
    await computed(row.locator("td:nth-child(4)"), "backgroundColor")
  );
  await shoot(page, "statistics-sorted");

  // A new scope drops the period, which belonged to the old one; the sort stays.
  await choose(page, "scope", "month");
  assert.equal(search(page), "?page=statistics&scope=month&sort=games");
  await choose(page, "index", { label: "Feb 2024 [98]" });
  assert.equal(search(page), "?page=statistics&scope=month&index=1&sort=games");
  assert.equal(await page.title(), "Statistics - Feb 2024");
  await choose(page, "scope", "total");
  assert.equal(search(page), "?page=statistics&sort=games");
  assert.deepEqual(problems, []);
  await page.close();
});

test("a chart link opens the board with its legend, and pointing at a field shows its figure", async () => {
  const { page, problems } = await open("?page=statistics&scope=month&index=0");
  const [chart] = await Promise.all([
    context.waitForEvent("page"),
    page.locator("tbody tr", { hasText: "Smith, John" }).locator("td:last-child a").click(),
  ]);
  const chartProblems = watch(chart);
  await chart.waitForLoadState("load");
  assert.equal(await chart.title(), "Chart - Jan 2024 - Smith, John");

  // The legend's ends are the counts of the lightest and the reddest shapes.
  const shapes = await chart.evaluate(() =>
    Array.from(document.querySelectorAll("svg circle, svg path, svg text"), (shape) => ({
      number: shape.tagName === "text",
      fill: shape.getAttribute("fill"),
      count: Number((/(\d+)\/\d+ \(/.exec(shape.querySelector("title").textContent) || [0, 0])[1]),
    }))
  );
  // Row 0 of the legend scales the fields, row 1 the number labels.
  for (const [row, numbers] of [[0, false], [1, true]]) {
    const low = Number(await chart.locator(".legend .low").nth(row).textContent());
    const high = Number(await chart.locator(".legend .high").nth(row).textContent());
    assert.ok(low < high, "the sample player's counts differ");
    for (const shape of shapes.filter((candidate) => candidate.number === numbers)) {
      assert.ok(shape.count >= low && shape.count <= high);
      assert.equal(shape.fill === "#ee3333", shape.count === high);
      assert.equal(shape.fill === "#eeeeee", shape.count === low);
    }
  }

  const triple20 = chart.locator("svg path", { has: chart.locator("title", { hasText: /^T20: / }) });
  const tooltip = await triple20.locator("title").textContent();
  await triple20.hover();
  assert.match(await triple20.getAttribute("class"), /highlighted/);
  const [, count, total] = /(\d+)\/(\d+)/.exec(tooltip);
  assert.match(await chart.locator(".figure").textContent(), new RegExp(`^Triple 20 ${count} darts? of ${total} `));

  const twenty = chart.locator("svg text", { hasText: /\D20\s*$/ });
  await twenty.hover();
  assert.match(await twenty.getAttribute("class"), /highlighted/);
  assert.equal(await chart.locator("svg path.related").count(), 3);
  assert.match(await chart.locator(".figure").textContent(), /^Number 20/);

  // The board is centred and fits the window together with the legend.
  const board = await chart.locator("svg").boundingBox();
  const legend = await chart.locator(".legend").boundingBox();
  assert.ok(Math.abs(board.x + board.width / 2 - DESKTOP.width / 2) < 2);
  assert.ok(board.width > 400 && legend.y + legend.height <= DESKTOP.height);
  await shoot(chart, "chart-hover");

  await chart.mouse.move(1, 1);
  assert.equal(await chart.locator(".highlighted").count(), 0);
  assert.deepEqual(chartProblems, []);
  assert.deepEqual(problems, []);
  await chart.close();
  await page.close();
});

test("the launcher hints at invalid fields, the server marks them, and a valid form starts the application", async () => {
  const { page, problems } = await open("");
  const field = (name) => page.locator(`[name="${name}"]`);
  const hint = (name) => page.locator(`[id="${name}-hint"]`);

  await field("1st-player").fill("Ann");
  await field("2nd-player").fill("Ann");
  for (const name of ["1st-player", "2nd-player"]) {
    assert.equal(await field(name).getAttribute("aria-invalid"), "true", name);
  }
  assert.equal(await hint("2nd-player").textContent(), "Also the name of the 1st player");
  await field("3rd-player").fill("Bo ");
  assert.equal(await hint("3rd-player").textContent(), "No space at the beginning or end");
  await field("3rd-player").fill("B\u00f6");
  assert.match(await hint("3rd-player").textContent(), /is not allowed in a name/);
  await field("3rd-player").fill("");
  assert.equal(await field("3rd-player").getAttribute("aria-invalid"), null);
  await field("1st-player").fill("");
  await field("2nd-player").fill("");
  assert.equal(await hint("1st-player").textContent(), "At least one player is required");
  await field("1st-player").fill("Ann");
  await field("2nd-player").fill("Ann");

  await field("mode").selectOption("double");
  await field("score").fill("1");
  assert.equal(await hint("score").textContent(), "Out of range: 2 - 999 for Double Out");
  await field("score").fill("501");
  assert.equal(await field("score").getAttribute("aria-invalid"), null);
  await shoot(page, "launcher-hints");

  // The hints only advise: the server decides, and marks what it rejects.
  await Promise.all([page.waitForNavigation(), page.click('input[type="submit"]')]);
  assert.equal(await page.locator('input[type="submit"]').getAttribute("class"), "button-failure");
  assert.deepEqual(await page.locator(".invalid").evaluateAll((marked) => marked.map((input) => input.name)), [
    "1st-player",
    "2nd-player",
  ]);
  assert.equal(await hint("1st-player").textContent(), "This name was not accepted");
  assert.equal(existsSync(path.join(server.www, "launched.txt")), false);
  await shoot(page, "launcher-failure");

  await field("1st-player").fill("Ann");
  assert.doesNotMatch((await field("1st-player").getAttribute("class")) ?? "", /invalid/);
  await field("2nd-player").fill("Bo");
  await field("mode").selectOption("double");
  await field("score").fill("501");
  await Promise.all([page.waitForNavigation(), page.click('input[type="submit"]')]);
  assert.equal(await page.locator('input[type="submit"]').getAttribute("class"), "button-success");
  assert.equal(await page.locator(".invalid").count(), 0);
  assert.equal(await launchedArguments(), "-do\n-s\n501\n-p\nAnn\n-p\nBo\n");
  await shoot(page, "launcher-success");
  assert.deepEqual(problems, []);
  await page.close();
});

// The test double writes its arguments once it runs, a moment after the page.
async function launchedArguments() {
  const file = path.join(server.www, "launched.txt");
  for (let attempt = 0; attempt < 200 && !existsSync(file); ++attempt) await sleep(10);
  return readFileSync(file, "utf8");
}

test("without scripts the pages still show their content", async () => {
  const page = await context.newPage();
  await page.route("**/*.js", (route) => route.abort());
  for (const [target, selector, count] of [
    ["?page=history&size=2&index=0", "table", 2],
    ["?page=statistics&scope=month&index=1", "table", 1],
    ["?page=chart&player=Ian", "svg", 1],
  ]) {
    const response = await page.goto(server.url + target);
    assert.equal(response.status(), 200);
    const shown = page.locator(selector);
    assert.equal(await shown.count(), count, target);
    for (let i = 0; i < count; ++i) assert.ok(await shown.nth(i).isVisible(), target);
  }
  await page.close();
});

// The live and player pages, with a server and data of their own.
import "./new_pages.test.mjs";
