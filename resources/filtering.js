// The filter forms (class "filter") have no submit button: choosing an option
// loads the page it selects at once. A select that follows the changed one
// depends on it (the games a page can begin with depend on the page size), so
// its choice is dropped; only the history keeps its starting game when the
// new size still allows it, so that paging keeps its place.
(function () {
  "use strict";

  // The first option of every select is the "- select -" placeholder.
  function isChosen(select) {
    return select.selectedIndex > 0;
  }

  function historyIndexFor(form, sizeSelect) {
    const indexSelect = form.elements.namedItem("index");
    if (!indexSelect || !isChosen(indexSelect)) return null;
    const gameCount = sizeSelect.options.length - 1;
    const last = gameCount - Number(sizeSelect.value);
    return String(Math.min(Number(indexSelect.value), last));
  }

  function load(form, changed) {
    const params = new URLSearchParams();
    let dropping = false;
    for (const element of form.elements) {
      if (!element.name) continue;
      if (element.tagName !== "SELECT") {
        params.append(element.name, element.value);
      } else if (!dropping) {
        if (isChosen(element)) params.append(element.name, element.value);
        dropping = element === changed;
      }
    }
    if (form.id === "history" && changed.name === "size") {
      const index = historyIndexFor(form, changed);
      if (index !== null) params.append("index", index);
    }
    window.location.search = "?" + params.toString();
  }

  document.addEventListener("DOMContentLoaded", function () {
    for (const form of document.querySelectorAll("form.filter")) {
      form.addEventListener("change", function (event) {
        if (event.target.tagName === "SELECT" && isChosen(event.target)) load(form, event.target);
      });
    }
  });
})();
