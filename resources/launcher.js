// Hints on the launcher form while the user types. They follow the rules the
// server applies to the submitted form, but only advise: the form is sent as
// it is, and the server's verdict, marked by class "invalid", is what counts.
// On the page that answers a submission, the script also keeps a reload from
// sending the form again, shows the outcome at the top of the page with a
// link to follow the game, and brings back what was typed into a rejected
// form. Without this script the form works the same, without all that.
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

  const PLAYER_KEYS = ["1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th"].map(function (place) {
    return place + "-player";
  });
  const MAX_NAME_LENGTH = 20;
  const MAX_SCORE = 999;

  // Where a started game can be followed.
  const WATCH_URL = "?page=live";
  // What was typed into the form, kept for the answer to its submission.
  const SUBMITTED_KEY = "oche.launcher.submitted";

  // What the server's mark means, shown until the field is edited when the
  // hints find nothing wrong with the value that came back (or when none came
  // back: the server's page has the form's defaults).
  const SERVER_VERDICTS = {
    "com-port": "No serial port of this name was found",
    score: "The score was not valid for the chosen mode",
    mode: "Choose Single Out or Double Out",
  };
  const PLAYER_VERDICT = "This name was not accepted";

  // The server's rule for a name: printable ASCII only (the space included),
  // no space at either end, at most 20 characters.
  function nameProblem(name) {
    if (name.length > MAX_NAME_LENGTH) return "At most " + MAX_NAME_LENGTH + " characters";
    for (const character of name) {
      const code = character.codePointAt(0);
      if (code < 0x20 || code > 0x7e) return "\u201c" + character + "\u201d is not allowed in a name";
    }
    if (name !== name.trim()) return "No space at the beginning or end";
    return null;
  }

  // The server reads the score as an optional sign and digits, three
  // characters at most, from 1 (2 for double out) to 999. A number field
  // reports text that is no number as an empty value with bad input.
  function scoreProblem(input, doubleOut) {
    const minimum = doubleOut ? 2 : 1;
    const range = minimum + " - " + MAX_SCORE + (doubleOut ? " for Double Out" : "");
    if (input.validity.badInput || input.value === "") return "Enter a whole number, " + range;
    const text = input.value;
    if (!/^[+-]?\d+$/.test(text) || text.length > 3) return "Enter a whole number, " + range;
    const value = Number(text);
    if (value < minimum || value > MAX_SCORE) return "Out of range: " + range;
    return null;
  }

  function hintFor(input) {
    const id = input.id + "-hint";
    let hint = document.getElementById(id);
    if (!hint) {
      hint = document.createElement("div");
      hint.id = id;
      hint.className = "hint";
      hint.setAttribute("aria-live", "polite");
      input.insertAdjacentElement("afterend", hint);
      input.setAttribute("aria-describedby", id);
    }
    return hint;
  }

  function show(input, problem) {
    const hint = hintFor(input);
    hint.textContent = problem || "";
    hint.hidden = !problem;
    if (problem) input.setAttribute("aria-invalid", "true");
    else input.removeAttribute("aria-invalid");
  }

  function enable(form) {
    const port = form.elements.namedItem("com-port");
    const score = form.elements.namedItem("score");
    const mode = form.elements.namedItem("mode");
    const players = PLAYER_KEYS.map(function (key) {
      return form.elements.namedItem(key);
    }).filter(Boolean);
    const edited = new Set();
    let submitted = false;

    function doubleOut() {
      return mode !== null && mode.value === "double";
    }

    function checkScore() {
      if (!score) return;
      // The browser's own range check then agrees with the server's.
      score.min = doubleOut() ? "2" : "1";
      show(score, edited.has(score) || submitted ? scoreProblem(score, doubleOut()) : null);
    }

    function playerNames() {
      return players.map(function (input) {
        return input.value;
      });
    }

    // What is wrong with the name of player `i` among `names`; `requireOne`
    // also asks for at least one name.
    function playerProblem(names, i, requireOne) {
      const name = names[i];
      if (name === "") {
        const blank = names.every(function (other) {
          return other === "";
        });
        return i === 0 && blank && requireOne ? "At least one player is required" : null;
      }
      const problem = nameProblem(name);
      if (problem) return problem;
      const other = names.findIndex(function (earlier, j) {
        return j !== i && earlier === name;
      });
      return other >= 0 ? "Also the name of the " + PLAYER_KEYS[other].replace("-", " ") : null;
    }

    function checkPlayers() {
      const names = playerNames();
      const playerEdited = players.some(function (input) {
        return edited.has(input);
      });
      players.forEach(function (input, i) {
        if (input.classList.contains("invalid")) return;
        show(input, playerProblem(names, i, submitted || playerEdited));
      });
    }

    // A field the server marked keeps its explanation until it is edited:
    // the hint's own reason when the typed value came back, else what the
    // mark means.
    function explainServerMarks() {
      const names = playerNames();
      for (const input of [port, score, mode].concat(players)) {
        if (!input || !input.classList.contains("invalid")) continue;
        let problem = null;
        const player = players.indexOf(input);
        if (player >= 0) problem = playerProblem(names, player, true);
        else if (input === score && score.value !== "") problem = scoreProblem(score, doubleOut());
        show(input, problem || SERVER_VERDICTS[input.name] || PLAYER_VERDICT);
      }
    }

    function onEdit(event) {
      const input = event.target;
      if (!input.name) return;
      edited.add(input);
      input.classList.remove("invalid");
      if (input === port) show(port, null);
      if (input === score || input === mode) {
        if (input === mode) show(mode, null);
        checkScore();
      }
      if (players.includes(input)) checkPlayers();
    }

    form.addEventListener("input", onEdit);
    form.addEventListener("change", onEdit);
    form.addEventListener("submit", function () {
      submitted = true;
      checkScore();
      checkPlayers();
      save(form);
    });
    const result = outcome(form);
    if (result === "failure") restore(form);
    forgetSubmission();
    explainServerMarks();
    if (score) score.min = doubleOut() ? "2" : "1";
    if (result) answered(form, result);
  }

  // "success" or "failure" on the page that answers a submission, told by
  // the start button's class; null on a plain visit.
  function outcome(form) {
    const button = form.querySelector('input[type="submit"]');
    if (!button) return null;
    if (button.classList.contains("button-success")) return "success";
    if (button.classList.contains("button-failure")) return "failure";
    return null;
  }

  // sessionStorage throws where the browser keeps no storage for the page.
  function storage() {
    try {
      return window.sessionStorage;
    } catch (error) {
      return null;
    }
  }

  function save(form) {
    const values = {};
    for (const field of form.elements) {
      if (field.name && field.type !== "submit") values[field.name] = field.value;
    }
    try {
      storage()?.setItem(SUBMITTED_KEY, JSON.stringify(values));
    } catch (error) {
      // Full or refused: the form then comes back with its defaults.
    }
  }

  // The server's answer never echoes what was sent: a rejected form comes
  // back with its defaults. What this tab sent is put back instead.
  function restore(form) {
    let values = null;
    try {
      values = JSON.parse(storage()?.getItem(SUBMITTED_KEY) || "null");
    } catch (error) {
      values = null;
    }
    if (!values || typeof values !== "object") return;
    for (const [name, value] of Object.entries(values)) {
      const field = form.elements.namedItem(name);
      if (field && typeof value === "string" && field.type !== "hidden") field.value = value;
    }
  }

  function forgetSubmission() {
    try {
      storage()?.removeItem(SUBMITTED_KEY);
    } catch (error) {
      // Nothing kept.
    }
  }

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  // The page answers a POST. A reload would send the form again and start
  // another game; as a plain entry of the history it loads the empty form.
  // The outcome, which the page tells only at the start button far down on
  // a phone, is put at the top, where the page opens.
  function answered(form, result) {
    window.history.replaceState(window.history.state, "", window.location.href);
    const banner = element("div", "outcome " + result);
    banner.setAttribute("role", "status");
    form.before(banner);
    if (result === "success") {
      banner.append(element("strong", "", "Game started."), " ");
      const watch = element("a", "", "Watch the game");
      watch.href = WATCH_URL;
      banner.append(watch);
    } else {
      banner.append(element("strong", "", "Nothing was started."), " Correct the marked fields. ");
      const first = form.querySelector(".invalid");
      if (first) {
        const show = element("a", "", "Go to the first one");
        show.href = "#" + first.id;
        show.addEventListener("click", function (event) {
          event.preventDefault();
          first.focus();
          first.scrollIntoView({ block: "center" });
        });
        banner.append(show);
      }
    }
  }

  document.addEventListener("DOMContentLoaded", function () {
    const form = document.querySelector(".content form");
    if (form) enable(form);
  });
})();

// The live scoreboard, which the navigation bar does not list: linked from
// the bar, and offered beside the button once a game was started.
(function () {
  "use strict";

  document.addEventListener("DOMContentLoaded", function () {
    const bar = document.querySelector(".navbar");
    if (bar && !bar.querySelector('a[href="?page=live"]')) {
      const link = document.createElement("a");
      link.href = "?page=live";
      link.textContent = "Live";
      bar.appendChild(link);
    }
    const started = document.querySelector('input[type="submit"].button-success');
    if (!started) return;
    const offer = document.createElement("a");
    offer.className = "live-link";
    offer.href = "?page=live";
    offer.textContent = "Follow the game live";
    offer.style.display = "block";
    offer.style.marginTop = "0.4rem";
    started.after(offer);
  });
})();
