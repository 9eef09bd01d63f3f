// The four pages and the error page in headless Chromium behind a real web
// server (OCHE_WEB_SERVER: lighttpd, the default, or apache), with their
// style sheets, scripts and icon: what a user sees and does, on a desktop
// and on a phone, and what axe-core finds against WCAG 2 A and AA.
// Every test saves screenshots to OCHE_SCREENSHOT_DIR for a person to look at.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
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
const serverKind = process.env.OCHE_WEB_SERVER || "lighttpd";
const screenshots = path.join(required("OCHE_SCREENSHOT_DIR"), serverKind);
const axeSource = createRequire(import.meta.url).resolve("axe-core/axe.min.js");
const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844 };

let server;
let browser;
let context;
// A phone: its size, touch instead of a mouse, and its way of scaling pages.
let phone;

before(async () => {
  mkdirSync(screenshots, { recursive: true });
  server = await startServer({
    kind: serverKind,
    sourceDir,
    program: required("OCHE_CGI_PROGRAM"),
    application: required("OCHE_FAKE_APPLICATION"),
    data: path.join(sourceDir, "tests", "data", "sample-berlin"),
    // The sample games were recorded in Berlin: their times replay only there.
    timeZone: "Europe/Berlin",
  });
  browser = await chromium.launch({
    executablePath: process.env.OCHE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  context = await browser.newContext({ viewport: DESKTOP });
  phone = await browser.newContext({ viewport: PHONE, hasTouch: true, isMobile: true });
  for (const each of [context, phone]) each.setDefaultTimeout(5000);
});

after(async () => {
  await browser?.close();
  await server?.stop();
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

async function open(target, { expectedStatus = 200, on = context } = {}) {
  const page = await on.newPage();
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

// What axe-core finds on the page as it stands, scripts run, against every
// rule of WCAG 2.0, 2.1 and 2.2 at levels A and AA.
async function assertAccessible(page, name) {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ path: axeSource });
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa"] },
    });
    return result.violations.map(
      (violation) => `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target).join(", ")})`
    );
  });
  assert.deepEqual(violations, [], name);
}

// The lowest contrast ratio of the text of `locator`'s elements against the
// nearest background behind each. axe leaves out text of punctuation alone,
// such as the "-" of a missing figure.
async function lowestContrast(locator) {
  return locator.evaluateAll((elements) => {
    const rgb = (colour) => colour.match(/[\d.]+/g).map(Number);
    const luminance = ([r, g, b]) => {
      const linear = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
      return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    const background = (element) => {
      for (let at = element; at; at = at.parentElement) {
        const colour = rgb(getComputedStyle(at).backgroundColor);
        if (colour.length < 4 || colour[3] > 0) return colour.slice(0, 3);
      }
      return [255, 255, 255];
    };
    return Math.min(
      ...elements.map((element) => {
        const [high, low] = [luminance(rgb(getComputedStyle(element).color)), luminance(background(element))].sort(
          (a, b) => b - a
        );
        return (high + 0.05) / (low + 0.05);
      })
    );
  });
}

const search = (page) => new URL(page.url()).search;
const texts = (page, selector) => page.locator(selector).allTextContents();
const computed = (locator, property) =>
  locator.evaluate((element, name) => getComputedStyle(element)[name], property);

test("every page loads its style sheets, scripts and icon without errors, on a desktop and a phone, and passes axe", async () => {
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
    await assertAccessible(page, name);
    await shoot(page, name);
    await page.setViewportSize(PHONE);
    await shoot(page, `${name}-phone`);
    assert.deepEqual(problems, [], name);
    await page.close();
  }

  // The pages beyond the four, tried further in new_pages.test.mjs.
  for (const target of ["?page=live", "?page=player&scope=year&index=0&player=Smith%2C%20John"]) {
    const { page, problems } = await open(target);
    await assertAccessible(page, target);
    assert.deepEqual(problems, [], target);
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
  await assertAccessible(page, "error");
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

// Whether the page starts loading another address within a moment.
async function navigatesSoon(page, milliseconds = 400) {
  return page
    .waitForEvent("framenavigated", { timeout: milliseconds })
    .then(() => true)
    .catch(() => false);
}

test("stepping through a filter select with the keys loads nothing until Enter or leaving it", async () => {
  const { page, problems } = await open("?page=history");
  const size = page.locator('select[name="size"]');
  await size.focus();
  for (const expected of ["1", "2"]) {
    const navigated = navigatesSoon(page);
    await page.keyboard.press("ArrowDown");
    assert.equal(await navigated, false, `stepping to ${expected} loaded a page`);
    assert.equal(await size.inputValue(), expected);
  }
  await Promise.all([page.waitForURL(/size=2$/), page.keyboard.press("Enter")]);
  assert.equal(search(page), "?page=history&size=2");

  const index = page.locator('select[name="index"]');
  await index.focus();
  const navigated = navigatesSoon(page);
  await page.keyboard.press("End");
  assert.equal(await navigated, false);
  const last = await index.inputValue();
  await Promise.all([page.waitForURL(new RegExp(`index=${last}$`)), page.keyboard.press("Tab")]);
  assert.equal(search(page), `?page=history&size=2&index=${last}`);

  // Enter on a select whose choice is the page's own loads nothing.
  await page.locator('select[name="size"]').focus();
  const again = navigatesSoon(page);
  await page.keyboard.press("Enter");
  assert.equal(await again, false);
  assert.deepEqual(problems, []);
  await page.close();
});

test("the chart's fields and numbers are reached by the keyboard and named with their figures", async () => {
  const { page, problems } = await open("?page=chart&scope=month&index=0&player=Smith%2C%20John");
  const board = page.locator("svg");
  assert.match(await board.getAttribute("aria-label"), /^Dartboard of Jan 2024 - Smith, John: /);
  const stops = await page.locator("svg [tabindex='0']").evaluateAll((shapes) =>
    shapes.map((shape) => ({
      role: shape.getAttribute("role"),
      label: shape.getAttribute("aria-label"),
      title: shape.querySelector("title").textContent,
    }))
  );
  assert.equal(stops.length, 62 + 20);
  for (const stop of stops) {
    assert.equal(stop.role, "img");
    // The label carries the tooltip's figure in words.
    const [, count, total, percent] = /(\d+)\/(\d+) \(([\d.]+)%\)/.exec(stop.title);
    const darts = count === "1" ? "dart" : "darts";
    assert.ok(stop.label.endsWith(`: ${count} ${darts} of ${total} (${percent}%)`), stop.label);
  }

  // Tab walks the board; the figure follows the focus.
  let label = "";
  for (let presses = 0; presses < stops.length && !label.startsWith("Triple 20:"); ++presses) {
    await page.keyboard.press("Tab");
    label = await page.evaluate(() => document.activeElement.getAttribute("aria-label") || "");
  }
  assert.match(label, /^Triple 20: /);
  assert.match(await page.locator(".figure").textContent(), /^Triple 20 \d+ darts? of /);
  assert.match(await page.locator("svg :focus").getAttribute("class"), /highlighted/);
  await shoot(page, "chart-keyboard");
  await assertAccessible(page, "chart in focus");
  assert.deepEqual(problems, []);
  await page.close();

  // A finger picks a field too.
  const touch = await open("?page=chart&scope=month&index=0&player=Smith%2C%20John", { on: phone });
  await touch.page.locator("svg path", { has: touch.page.locator("title", { hasText: /^D20: / }) }).tap();
  assert.match(await touch.page.locator(".figure").textContent(), /^Double 20 /);
  assert.deepEqual(touch.problems, []);
  await touch.page.close();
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

const submit = (page) => Promise.all([page.waitForNavigation(), page.click('input[type="submit"]')]);
const startButtonClass = (page) => page.locator('input[type="submit"]').getAttribute("class");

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
  // What was typed comes back, and the marks say why.
  await submit(page);
  assert.equal(await startButtonClass(page), "button-failure");
  assert.deepEqual(await page.locator(".invalid").evaluateAll((marked) => marked.map((input) => input.name)), [
    "1st-player",
    "2nd-player",
  ]);
  const typed = { "1st-player": "Ann", "2nd-player": "Ann", mode: "double", score: "501", "3rd-player": "" };
  for (const [name, value] of Object.entries(typed)) assert.equal(await field(name).inputValue(), value, name);
  assert.equal(await hint("1st-player").textContent(), "Also the name of the 2nd player");
  assert.match(await page.locator(".outcome.failure").textContent(), /^Nothing was started\./);
  assert.equal(existsSync(path.join(server.www, "launched.txt")), false);
  await assertAccessible(page, "launcher failure");
  await shoot(page, "launcher-failure");

  await field("1st-player").fill("Ann");
  assert.doesNotMatch((await field("1st-player").getAttribute("class")) ?? "", /invalid/);
  await field("2nd-player").fill("Bo");
  await submit(page);
  assert.equal(await startButtonClass(page), "button-success");
  assert.equal(await page.locator(".invalid").count(), 0);
  assert.equal(await launchedArguments(), "-do\n-s\n501\n-p\nAnn\n-p\nBo\n");
  // The server's page comes back with its defaults after a start.
  assert.equal(await field("1st-player").inputValue(), "");
  const watch = page.locator(".outcome.success a");
  assert.equal(await watch.getAttribute("href"), "?page=live");
  await assertAccessible(page, "launcher success");
  await shoot(page, "launcher-success");

  // A reload asks for the empty form again and starts no second game.
  rmSync(path.join(server.www, "launched.txt"));
  const methods = [];
  page.on("request", (request) => request.isNavigationRequest() && methods.push(request.method()));
  await page.reload();
  assert.deepEqual(methods, ["GET"]);
  assert.equal(await startButtonClass(page), "button");
  assert.equal(await page.locator(".outcome").count(), 0);
  await sleep(300);
  assert.equal(existsSync(path.join(server.www, "launched.txt")), false);

  assert.deepEqual(problems, []);
  await page.close();
});

// The test double writes its arguments once it runs, a moment after the page.
async function launchedArguments() {
  const file = path.join(server.www, "launched.txt");
  for (let attempt = 0; attempt < 200 && !existsSync(file); ++attempt) await sleep(10);
  return readFileSync(file, "utf8");
}

// The box's top and bottom lie within the window as it is scrolled now.
async function assertInView(page, locator, name) {
  const box = await locator.boundingBox();
  assert.ok(box, `${name} is not shown`);
  const height = page.viewportSize().height;
  assert.ok(box.y >= 0 && box.y + box.height <= height, `${name} at ${box.y}..${box.y + box.height} of ${height}`);
}

test("on a phone the outcome of a submission shows where the page opens, with the way on", async () => {
  const { page, problems } = await open("", { on: phone });
  const field = (name) => page.locator(`[name="${name}"]`);
  await field("1st-player").fill("Cy ");
  await field("2nd-player").fill("Di");
  await Promise.all([page.waitForNavigation(), page.locator('input[type="submit"]').tap()]);
  assert.equal(await startButtonClass(page), "button-failure");
  const failure = page.locator(".outcome.failure");
  await assertInView(page, failure, "the failure");
  assert.equal(await field("1st-player").inputValue(), "Cy ");
  assert.equal(await field("2nd-player").inputValue(), "Di");
  await shoot(page, "launcher-failure-phone");
  // Its link leads to the first marked field.
  await failure.locator("a").tap();
  assert.equal(await page.evaluate(() => document.activeElement.name), "1st-player");

  await field("1st-player").fill("Cy");
  await Promise.all([page.waitForNavigation(), page.locator('input[type="submit"]').tap()]);
  assert.equal(await startButtonClass(page), "button-success");
  const success = page.locator(".outcome.success");
  await assertInView(page, success, "the success");
  assert.match(await success.textContent(), /^Game started\./);
  await shoot(page, "launcher-success-phone");
  await Promise.all([page.waitForURL(/\?page=live$/), success.locator("a").tap()]);
  assert.equal(await page.title(), "Live");
  assert.deepEqual(problems, []);
  await page.close();
});

test("on a phone a tapped table cell shows what its tooltip holds", async () => {
  const { page, problems } = await open("?page=history&size=2&index=0", { on: phone });
  const tip = page.locator(".tip");
  const bust = page.locator("td.bust").first();
  const title = await bust.getAttribute("title");
  assert.match(title, /^Dart \d \| Bust \| \w{3} \w{3} \d\d \d\d:\d\d:\d\d \d{4}$/);
  await bust.tap();
  assert.deepEqual(await tip.locator("div").allTextContents(), title.split(" | "));
  const box = await tip.boundingBox();
  const cell = await bust.boundingBox();
  assert.ok(box.x >= 0 && box.x + box.width <= PHONE.width, "the box fits the window");
  assert.ok(box.y >= cell.y + cell.height, "the box is below the cell");
  await shoot(page, "history-tip-phone");
  const finished = page.locator("td.finished").first();
  await finished.tap();
  assert.match(await tip.textContent(), /^Dart \dPlaced \d(st|nd|rd|th)\w{3} /);
  await finished.tap();
  assert.equal(await tip.isVisible(), false);
  await page.close();

  const statistics = await open("?page=statistics&scope=week&index=6", { on: phone });
  const missing = statistics.page.locator('td[title^="No "]');
  assert.ok((await lowestContrast(missing)) >= 4.5);
  await missing.first().tap();
  assert.equal(await statistics.page.locator(".tip").textContent(), "No rounds");
  await assertAccessible(statistics.page, "statistics with missing figures");
  assert.deepEqual(problems, []);
  assert.deepEqual(statistics.problems, []);
  await statistics.page.close();
});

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
