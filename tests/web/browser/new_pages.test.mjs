// The live scoreboard and the player page in headless Chromium behind
// lighttpd or Apache (OCHE_WEB_SERVER, as pages.test.mjs), on a desktop and a phone, with and without scripts; and the links
// to them that the other pages' scripts add. Run from pages.test.mjs, with a
// server of its own whose data files the tests append games and rounds to.
import assert from "node:assert/strict";
import { appendFileSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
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
const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844 };
const TIME_ZONE = "Europe/Berlin";

let server;
let browser;
let context;
let profile;

before(async () => {
  mkdirSync(screenshots, { recursive: true });
  server = await startServer({
    kind: serverKind,
    sourceDir,
    program: required("OCHE_CGI_PROGRAM"),
    application: required("OCHE_FAKE_APPLICATION"),
    data: path.join(sourceDir, "tests", "data", "sample-berlin"),
    timeZone: TIME_ZONE,
  });
  profile = mkdtempSync(path.join(os.tmpdir(), "oche-chromium-"));
  const options = {
    executablePath: process.env.OCHE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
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
  };
  context = await chromium.launchPersistentContext(profile, { ...options, viewport: DESKTOP });
  context.setDefaultTimeout(5000);
  // A second browser for pages without scripts.
  browser = await chromium.launch(options);
});

after(async () => {
  await context?.close();
  await browser?.close();
  await server?.stop();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// Everything that went wrong while a page was open. Chromium reports a
// fetch answered by 304 as aborted once the headers are in, since no body
// follows: that is the poll working, not a failure.
function watch(page) {
  const problems = [];
  const notModified = new Set();
  page.on("pageerror", (error) => problems.push(`script error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("requestfailed", (request) => {
    if (!notModified.has(request)) problems.push(`failed: ${request.url()} ${request.failure()?.errorText}`);
  });
  page.on("response", (response) => {
    if (response.status() === 304) notModified.add(response.request());
    if (response.status() >= 400) problems.push(`${response.status()}: ${response.url()}`);
  });
  return problems;
}

async function open(target, viewport = DESKTOP) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  const problems = watch(page);
  const response = await page.goto(server.url + target);
  assert.equal(response.status(), 200, target);
  return { page, problems };
}

async function shoot(page, name) {
  await page.screenshot({ path: path.join(screenshots, `${name}.png`) });
}

// The page is as wide as the window: nothing to scroll sideways.
async function fitsWidth(page) {
  return page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth);
}

// The ctime text of `date` in the data's zone: "Sat Jan 06 19:00:00 2024".
function ctime(date) {
  const parts = Object.fromEntries(
    new Intl.DateTimeFormat("en-US", {
      timeZone: TIME_ZONE,
      weekday: "short",
      month: "short",
      day: "2-digit",
      hour: "2-digit",
      minute: "2-digit",
      second: "2-digit",
      year: "numeric",
      hourCycle: "h23",
    })
      .formatToParts(date)
      .map((part) => [part.type, part.value])
  );
  return `${parts.weekday} ${parts.month} ${parts.day} ${parts.hour}:${parts.minute}:${parts.second} ${parts.year}`;
}

// Appends rows to the served data files. Rounds are timed a second apart,
// ending now, so the game counts as being recorded.
let clock = Date.now() - 60000;
function appendGame(row) {
  appendFileSync(path.join(server.www, "Games.csv"), `${ctime(new Date(clock))},${row}\n`);
}
function appendRounds(...rows) {
  const lines = rows.map((row) => {
    clock = Math.max(clock + 1000, Date.now() - (rows.length - 1) * 1000);
    return `${ctime(new Date(clock))},${row}\n`;
  });
  appendFileSync(path.join(server.www, "Rounds.csv"), lines.join(""));
}

const remaining = (page, name) =>
  page.locator(".player", { has: page.locator(".name", { hasText: name }) }).locator(".remaining");

test("the live page follows the game being recorded without reloading, and polls cost a 304", async () => {
  appendGame("501,Double Out,Ann Lee,Dr. No,Quinn,,,,,,");
  appendRounds(
    "0,Ann Lee,T20,T20,T20,180,501,321",
    "1,Dr. No,T20,S20,S5,85,501,416",
    "2,Quinn,T19,T19,S19,133,501,368",
    "3,Ann Lee,T20,T20,T17,171,321,150",
    "4,Dr. No,S20,S1,S20,41,416,375",
    "5,Quinn,T20,S20,T20,140,368,228"
  );
  const { page, problems } = await open("?page=live");
  assert.equal(await page.title(), "Live");
  assert.equal(await page.locator(".navbar a.active").textContent(), "Live");
  assert.equal(await page.locator(".scoreboard .state").textContent(), "Recording");
  assert.equal(await page.locator("h1").textContent(), "Game 301");
  assert.equal(await page.locator(".player.turn .name").textContent(), "Ann Lee");
  assert.equal(await page.locator(".player.turn .finish").textContent(), "Finish T20T20D15");
  assert.equal(await remaining(page, "Quinn").textContent(), "228");
  // The player to throw stands out.
  const turnColour = await remaining(page, "Ann Lee").evaluate((element) => getComputedStyle(element).color);
  assert.notEqual(turnColour, await remaining(page, "Quinn").evaluate((element) => getComputedStyle(element).color));
  await shoot(page, "live");

  const statuses = [];
  page.on("response", (response) => {
    if (response.url().endsWith("?page=live")) statuses.push(response.status());
  });
  await page.evaluate(() => {
    window.notReloaded = true;
  });
  for (let wait = 0; wait < 100 && statuses.length < 2; ++wait) await page.waitForTimeout(100);
  assert.ok(statuses.length >= 2 && statuses.every((status) => status === 304), `polls: ${statuses}`);

  appendRounds("6,Ann Lee,T20,T20,D15,150,150,1st");
  await page.locator(".player.finished .remaining.place").waitFor();
  assert.equal(await remaining(page, "Ann Lee").textContent(), "1st");
  assert.equal(await page.locator(".player.turn .name").textContent(), "Dr. No");
  assert.ok(statuses.includes(200));
  assert.equal(await page.evaluate(() => window.notReloaded), true);

  await page.setViewportSize(PHONE);
  assert.ok(await fitsWidth(page));
  const box = await remaining(page, "Dr. No").boundingBox();
  assert.ok(box.height >= 40, "the remaining score stays large on a phone");
  await shoot(page, "live-phone");
  assert.deepEqual(problems, []);
  await page.close();
});

test("without scripts the live page reloads itself", async () => {
  const noScripts = await browser.newContext({ javaScriptEnabled: false, viewport: PHONE });
  const page = await noScripts.newPage();
  const response = await page.goto(server.url + "?page=live");
  assert.equal(response.status(), 200);
  const before = await page.locator(".player.turn .name").textContent();
  appendRounds(before === "Dr. No" ? "7,Dr. No,S1,,,1,375,374" : "7,Quinn,S1,,,1,228,227");
  await page.waitForEvent("load", { timeout: 6000 });
  await page.locator(".player.turn .name", { hasNotText: before }).waitFor({ timeout: 6000 });
  await noScripts.close();
});

test("names in the statistics and history tables lead to the player page", async () => {
  const { page, problems } = await open("?page=statistics&scope=month&index=0");
  assert.equal(await page.locator(".navbar a", { hasText: "Live" }).count(), 1);
  await Promise.all([
    page.waitForURL(/page=player/),
    page.locator("tbody td:nth-child(2) a", { hasText: "Smith, John" }).click(),
  ]);
  assert.equal(new URL(page.url()).search, "?page=player&scope=month&index=0&player=Smith%2C+John");
  assert.equal(await page.title(), "Player - Jan 2024 - Smith, John");
  assert.deepEqual(await page.locator(".figures thead th").allTextContents(), ["", "Jan 2024", "All games"]);
  assert.match(await page.locator(".figures tr", { hasText: "3-dart average" }).locator("td").first().textContent(), /^\d+\.\d\d$/);
  // The form picks another period for the same player.
  await Promise.all([page.waitForURL(/scope=year/), page.selectOption('form.filter select[name="scope"]', "year")]);
  assert.equal(new URL(page.url()).searchParams.get("player"), "Smith, John");
  await Promise.all([page.waitForURL(/index=0/), page.selectOption('form.filter select[name="index"]', "0")]);
  assert.equal(await page.title(), "Player - 2024 - Smith, John");

  // The trend stands beside the figures.
  const figures = await page.locator("table.figures").boundingBox();
  const trend = await page.locator("figure.trend").boundingBox();
  assert.ok(trend.x >= figures.x + figures.width && trend.y < figures.y + figures.height);
  await shoot(page, "player");
  // A point's figure shows in the caption under the pointer.
  const points = page.locator(".trend circle.point");
  assert.ok((await points.count()) >= 2);
  await points.nth(1).hover();
  assert.match(await page.locator(".trend figcaption .figure").textContent(), /^W\d+, 2024 .*: \d+\.\d\d \(\d+ games?\)$/);
  await page.mouse.move(1, 1);
  await page.setViewportSize(PHONE);
  assert.ok(await fitsWidth(page));
  await shoot(page, "player-phone");

  const history = await open("?page=history&size=1&index=0");
  const first = history.page.locator("thead th[colspan] a").first();
  const name = await first.textContent();
  await Promise.all([history.page.waitForURL(/page=player/), first.click()]);
  assert.equal(new URL(history.page.url()).searchParams.get("player"), name);
  assert.equal(await history.page.locator(".content > h1").textContent(), name);
  assert.deepEqual(history.problems, []);
  assert.deepEqual(problems, []);
  await history.page.close();
  await page.close();
});

test("without scripts the player page shows its figures", async () => {
  const noScripts = await browser.newContext({ javaScriptEnabled: false, viewport: PHONE });
  const page = await noScripts.newPage();
  const response = await page.goto(server.url + "?page=player&player=Ian");
  assert.equal(response.status(), 200);
  assert.ok(await page.locator("table.figures").isVisible());
  assert.ok(await page.locator(".trend svg").isVisible());
  assert.ok(await fitsWidth(page));
  await noScripts.close();
});

test("a started game offers the live page", async () => {
  const { page, problems } = await open("");
  await page.locator('[name="1st-player"]').fill("Ann");
  await Promise.all([page.waitForNavigation(), page.click('input[type="submit"]')]);
  const offer = page.locator("a.live-link");
  assert.equal(await offer.textContent(), "Follow the game live");
  await Promise.all([page.waitForURL(/page=live$/), offer.click()]);
  assert.equal(await page.title(), "Live");
  assert.deepEqual(problems, []);
  await page.close();
});
