// The live page's scoreboard keeps itself up to date. Every 1.5 seconds it
// asks for the page again with the validator of what it shows: while the game
// stands still the answer is a 304 without a body, which costs the program
// two stat calls; a changed game replaces the scoreboard's content in place,
// so nothing flickers and the page keeps its scroll position. The page's
// <noscript> meta refresh does the same job, whole page, without scripts.
(function () {
  "use strict";

  const INTERVAL_MS = 1500;

  // The pages declare no viewport; without one a phone lays them out for a
  // desktop width and shrinks them to fit.
  if (!document.querySelector('meta[name="viewport"]')) {
    const viewport = document.createElement("meta");
    viewport.name = "viewport";
    viewport.content = "width=device-width, initial-scale=1";
    document.head.appendChild(viewport);
  }

  // This page is not in the navigation bar the program writes: show it there.
  function markNavigation() {
    const bar = document.querySelector(".navbar");
    if (!bar || bar.querySelector('a[href="?page=live"]')) return;
    const link = document.createElement("a");
    link.href = "?page=live";
    link.className = "active";
    link.textContent = "Live";
    bar.appendChild(link);
  }

  function follow(board) {
    let tag = board.dataset.etag || null;
    let busy = false;

    async function poll() {
      if (busy || document.hidden) return;
      busy = true;
      try {
        const response = await fetch(window.location.href, {
          cache: "no-store",
          headers: tag ? { "If-None-Match": tag } : {},
        });
        if (response.status === 304) {
          board.classList.remove("unreachable");
        } else if (response.ok) {
          const next = new DOMParser()
            .parseFromString(await response.text(), "text/html")
            .getElementById("scoreboard");
          if (!next) throw new Error("no scoreboard in the page");
          board.className = next.className;
          board.innerHTML = next.innerHTML;
          tag = response.headers.get("ETag") || next.dataset.etag || null;
          if (tag) board.dataset.etag = tag;
          else delete board.dataset.etag;
        } else {
          // The error page (a data file that does not load): keep the last
          // board, marked, and try again.
          board.classList.add("unreachable");
        }
      } catch (error) {
        board.classList.add("unreachable");
      } finally {
        busy = false;
      }
    }

    window.setInterval(poll, INTERVAL_MS);
    document.addEventListener("visibilitychange", function () {
      if (!document.hidden) poll();
    });
  }

  document.addEventListener("DOMContentLoaded", function () {
    markNavigation();
    const board = document.getElementById("scoreboard");
    if (board && window.fetch && window.DOMParser) follow(board);
  });
})();
