// The player page: the filter form is resources/filtering.js's. This script
// shows the figure of the trend's point under the pointer (or finger) in the
// chart's caption, where a phone shows no tooltip.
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

  // The live page is not in the navigation bar the program writes.
  function addLiveLink() {
    const bar = document.querySelector(".navbar");
    if (!bar || bar.querySelector('a[href="?page=live"]')) return;
    const link = document.createElement("a");
    link.href = "?page=live";
    link.textContent = "Live";
    bar.appendChild(link);
  }

  function followPoints(trend) {
    const caption = trend.querySelector("figcaption");
    if (!caption) return;
    const figure = document.createElement("span");
    figure.className = "figure";
    caption.append(" ", figure);
    let shown = null;

    function show(point) {
      if (shown === point) return;
      if (shown) shown.classList.remove("highlighted");
      shown = point;
      figure.textContent = point ? point.querySelector("title").textContent : "";
      if (point) point.classList.add("highlighted");
    }

    const svg = trend.querySelector("svg");
    svg.addEventListener("pointerover", function (event) {
      const point = event.target.closest("circle.point");
      if (point) show(point);
    });
    svg.addEventListener("pointerleave", function () {
      show(null);
    });
  }

  document.addEventListener("DOMContentLoaded", function () {
    addLiveLink();
    const trend = document.querySelector("figure.trend");
    if (trend) followPoints(trend);
  });
})();
