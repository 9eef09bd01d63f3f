// The filter forms of the history and statistics pages (class "filter") have
// no submit control: choosing an option loads the page it selects. Without
// this script the pages still show what their address selects, but the forms
// do nothing. The script also shows, on a tap, what a table cell's tooltip
// holds: a phone shows no tooltips.
(function () {
  "use strict";

  // The pages declare no viewport; without one a phone lays them out for a
  // desktop width and shrinks them to fit.
  if (!document.querySelector('meta[name="viewport"]')) {
    const viewport = document.createElement("meta");
    viewport.name = "viewport";
    viewport.content = "width=device-width, initial-scale=1";
    document.head.appendChild(viewport);
  }

  // The first option of every select ("total", "- select -") carries no
  // value that the page accepts: choosing it leaves the parameter out, so
  // the page falls back to its default (all games, or no selection yet).
  function chosenValue(select) {
    return select.selectedIndex > 0 ? select.value : null;
  }

  // The starting game that a new page size keeps: the same number of newest
  // games skipped, moved back just enough that a whole page still fits.
  function keptHistoryIndex(form, sizeSelect) {
    const indexSelect = form.elements.namedItem("index");
    if (!indexSelect || chosenValue(indexSelect) === null) return null;
    const gameCount = sizeSelect.options.length - 1;
    const last = gameCount - Number(sizeSelect.value);
    const index = Number(indexSelect.value);
    if (!Number.isInteger(index) || !Number.isInteger(last) || last < 0) return null;
    return String(Math.min(index, last));
  }

  // The parameters of the page that a change of `changed` selects. Hidden
  // fields ("page", the statistics sort column) are always kept. A select
  // after the changed one offers choices that depend on it (the periods of a
  // scope, the starting games for a page size), so its choice is dropped.
  function requestFor(form, changed) {
    const parameters = new URLSearchParams();
    let afterChanged = false;
    for (const field of form.elements) {
      if (!field.name) continue;
      if (field.tagName !== "SELECT") {
        parameters.append(field.name, field.value);
        continue;
      }
      if (afterChanged) continue;
      const value = chosenValue(field);
      if (value !== null) parameters.append(field.name, value);
      if (field === changed) afterChanged = true;
    }
    if (form.id === "history" && changed.name === "size" && parameters.has("size")) {
      const index = keptHistoryIndex(form, changed);
      if (index !== null) parameters.append("index", index);
    }
    return parameters;
  }

  // The labels name their selects by "for", but the selects carry only a
  // name; an id of the same name lets a click on a label reach its select.
  function connectLabels(form) {
    for (const select of form.querySelectorAll("select[name]")) {
      if (!select.id && !document.getElementById(select.name)) select.id = select.name;
    }
  }

  // A select loads its choice once the choice is made: at once when it is
  // picked from the open list (by pointer, finger, or Enter in the list),
  // but when the keyboard steps through the options of the closed select
  // (arrows, Home, End, letters), which changes it at every step, only on
  // Enter or when the focus leaves it.
  function commitChoices(select, load) {
    let stepping = false;
    let pending = false;
    select.addEventListener("keydown", function (event) {
      if (event.key === "Enter") {
        if (pending) {
          event.preventDefault();
          pending = false;
          load(select);
        }
        return;
      }
      if (event.key === "Tab" || event.key === "Escape") return;
      // The browser changes the select while it handles the key, before any
      // task queued here runs.
      stepping = true;
      window.setTimeout(function () {
        stepping = false;
      }, 0);
    });
    select.addEventListener("change", function () {
      if (stepping) {
        pending = true;
        return;
      }
      pending = false;
      load(select);
    });
    select.addEventListener("blur", function () {
      if (!pending) return;
      pending = false;
      load(select);
    });
  }

  function enable(form) {
    connectLabels(form);
    function load(select) {
      document.documentElement.classList.add("loading");
      window.location.assign("?" + requestFor(form, select).toString());
    }
    for (const select of form.querySelectorAll("select")) commitChoices(select, load);
    // Coming back through the history shows the page as it was served, not
    // the choice that led away from it.
    window.addEventListener("pageshow", function () {
      document.documentElement.classList.remove("loading");
      form.reset();
    });
  }

  // A tapped table cell with a tooltip (a dart's rest, bust or place and
  // time; why a statistic is missing) shows it in a box below the cell until
  // the next tap or Escape.
  function enableTips() {
    const tip = document.createElement("div");
    tip.className = "tip";
    tip.setAttribute("role", "tooltip");
    tip.hidden = true;
    document.body.append(tip);
    let shownFor = null;

    function hide() {
      tip.hidden = true;
      shownFor = null;
    }

    function show(cell) {
      shownFor = cell;
      tip.replaceChildren(
        ...cell.title.split(" | ").map(function (line) {
          const part = document.createElement("div");
          part.textContent = line;
          return part;
        })
      );
      tip.hidden = false;
      const box = cell.getBoundingClientRect();
      const width = tip.offsetWidth;
      const margin = 4;
      const left = Math.min(
        Math.max(box.left + box.width / 2 - width / 2, margin),
        document.documentElement.clientWidth - width - margin
      );
      tip.style.left = Math.max(left, margin) + window.scrollX + "px";
      tip.style.top = box.bottom + window.scrollY + margin + "px";
    }

    document.addEventListener("click", function (event) {
      const cell = event.target.closest ? event.target.closest(".content table td[title]") : null;
      if (cell && cell !== shownFor) show(cell);
      else hide();
    });
    document.addEventListener("keydown", function (event) {
      if (event.key === "Escape") hide();
    });
    // The page moves the box with it; a table scrolled sideways does not.
    document.addEventListener(
      "scroll",
      function (event) {
        if (event.target !== document) hide();
      },
      true
    );
    window.addEventListener("resize", hide);
  }

  document.addEventListener("DOMContentLoaded", function () {
    for (const form of document.querySelectorAll("form.filter")) enable(form);
    if (document.querySelector(".content table td[title]")) enableTips();
  });
})();

// Links to the pages that the navigation bar does not list: each player name
// in the statistics and history tables leads to that player's page (for the
// period the statistics show), and the bar gains the live scoreboard.
(function () {
  "use strict";

  function addLiveLink() {
    const bar = document.querySelector(".navbar");
    if (!bar || bar.querySelector('a[href="?page=live"]')) return;
    const link = document.createElement("a");
    link.href = "?page=live";
    link.textContent = "Live";
    bar.appendChild(link);
  }

  // Turns the name that `cell` holds into a link to the player's page.
  function linkName(cell, period) {
    const name = cell.textContent;
    if (name === "" || cell.querySelector("a")) return;
    const query = new URLSearchParams({ page: "player" });
    for (const [key, value] of period) query.append(key, value);
    query.append("player", name);
    const link = document.createElement("a");
    link.className = "player-link";
    link.href = "?" + query.toString();
    link.textContent = name;
    cell.replaceChildren(link);
  }

  document.addEventListener("DOMContentLoaded", function () {
    addLiveLink();
    if (document.getElementById("statistics")) {
      const shown = new URLSearchParams(window.location.search);
      const period = ["scope", "index"].filter((key) => shown.has(key)).map((key) => [key, shown.get(key)]);
      for (const cell of document.querySelectorAll(".content > table tbody td:nth-child(2)")) linkName(cell, period);
    } else if (document.getElementById("history")) {
      for (const cell of document.querySelectorAll(".content > table thead th[colspan]")) linkName(cell, []);
    }
  });
})();
