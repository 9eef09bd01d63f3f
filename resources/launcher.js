// Hints on the launcher form while the user types. They follow the rules the
// server applies to the submitted form, but only advise: the form is sent as
// it is, and the server's verdict, marked by class "invalid", is what counts.
// Without this script the form works the same, without the hints.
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

  // What the server's mark means, shown until the field is edited: the form
  // comes back with its defaults, not with the rejected values.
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

    function checkPlayers() {
      const names = players.map(function (input) {
        return input.value;
      });
      const blank = names.every(function (name) {
        return name === "";
      });
      const playerEdited = players.some(function (input) {
        return edited.has(input);
      });
      players.forEach(function (input, i) {
        if (input.classList.contains("invalid")) return;
        const name = names[i];
        let problem = null;
        if (name !== "") {
          problem = nameProblem(name);
          const other = names.findIndex(function (earlier, j) {
            return j !== i && earlier === name;
          });
          if (!problem && other >= 0) problem = "Also the name of the " + PLAYER_KEYS[other].replace("-", " ");
        } else if (i === 0 && blank && (submitted || playerEdited)) {
          problem = "At least one player is required";
        }
        show(input, problem);
      });
    }

    // A field the server marked keeps its explanation until it is edited.
    function explainServerMarks() {
      for (const input of [port, score, mode].concat(players)) {
        if (input && input.classList.contains("invalid")) {
          show(input, SERVER_VERDICTS[input.name] || PLAYER_VERDICT);
        }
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
    });
    explainServerMarks();
    if (score) score.min = doubleOut() ? "2" : "1";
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
