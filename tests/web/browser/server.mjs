// A real web server, lighttpd or Apache, serving Oche from a fresh directory
// on a free loopback port, laid out by serve/layout.sh as the deployed
// program would be.
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function accepts(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, "127.0.0.1");
    socket.on("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.on("error", () => resolve(false));
  });
}

// How each server runs in the foreground from the configuration that
// serve/layout.sh wrote into `root`.
const SERVERS = {
  lighttpd: (root) => ["lighttpd", ["-D", "-f", path.join(root, "lighttpd.conf")]],
  apache: (root) => ["apache2", ["-DFOREGROUND", "-f", path.join(root, "apache.conf")]],
};

// Starts `kind` ("lighttpd" or "apache") for `program` (the CGI) with the
// data files of `data` and `application` as the darts application. The
// program sees the time zone `timeZone`. Resolves once the server accepts
// connections.
export async function startServer({ kind = "lighttpd", sourceDir, program, data, application, timeZone }) {
  if (!SERVERS[kind]) throw new Error(`unknown web server ${kind}`);
  const root = mkdtempSync(path.join(os.tmpdir(), "oche-browser-"));
  const port = await freePort();
  const environment = { ...process.env, TZ: timeZone, SERVER: kind, BIND: "127.0.0.1" };
  execFileSync(path.join(sourceDir, "serve", "layout.sh"), [program, data, root, String(port), application], {
    env: environment,
    stdio: ["ignore", "ignore", "inherit"],
  });
  const [command, args] = SERVERS[kind](root);
  // A group of its own, stopped as a whole: Apache's CGI daemon outlives a
  // server stopped before it has set up its signals.
  const server = spawn(command, args, {
    env: environment,
    stdio: ["ignore", "ignore", "inherit"],
    detached: true,
  });
  let exited = false;
  const exit = new Promise((resolve) => server.on("close", () => resolve((exited = true))));
  server.on("error", () => {});

  async function stop(remove = true) {
    try {
      process.kill(-server.pid, "SIGTERM");
    } catch {
      // The whole group has ended.
    }
    await exit;
    if (remove) rmSync(root, { recursive: true, force: true });
  }

  for (let attempt = 0; attempt < 500 && !exited; ++attempt) {
    if (await accepts(port)) return { url: `http://127.0.0.1:${port}/`, www: path.join(root, "www"), stop };
    await sleep(10);
  }
  await stop(false);
  throw new Error(`${kind} did not start (is it installed? see its log in ${root}/log)`);
}
