// The chart's board comes with every figure in the tooltips of its shapes:
// a field's <title> reads "T20: 12/345 (3.48%)", a number label's
// "40/345 (11.59%)", and "...: none" when the player threw no dart. This
// script reads them back to show the figure of the field or number under
// the pointer (or finger) and a legend of the colour scale.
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

  const FIGURE = /(\d+)\/(\d+) \((\d+(?:\.\d+)?)%\)$/;
  const NONE = /: none$/;
  const RINGS = { S: "Single", D: "Double", T: "Triple" };

  function ownText(element) {
    let text = "";
    for (const node of element.childNodes) {
      if (node.nodeType === Node.TEXT_NODE) text += node.textContent;
    }
    return text.trim();
  }

  // A field's name as a player would say it: "Triple 20", "Bull".
  function fieldName(name) {
    if (name === "S25") return "Single bull";
    if (name === "D25") return "Bull";
    const ring = RINGS[name.charAt(0)];
    return ring ? ring + " " + name.slice(1) : name;
  }

  // What a shape's tooltip says; null for a shape without one.
  function readShape(element) {
    const title = element.querySelector(":scope > title");
    if (!title) return null;
    const text = title.textContent.trim();
    const isNumber = element.tagName.toLowerCase() === "text";
    const figure = FIGURE.exec(text);
    let name;
    let count = 0;
    let total = 0;
    let percent = null;
    if (figure) {
      name = text.slice(0, figure.index).replace(/:\s*$/, "");
      count = Number(figure[1]);
      total = Number(figure[2]);
      percent = figure[3];
    } else if (NONE.test(text)) {
      name = text.replace(NONE, "");
    } else {
      return null;
    }
    if (isNumber) name = ownText(element);
    return {
      element: element,
      key: name,
      label: isNumber ? "Number " + name : fieldName(name),
      isNumber: isNumber,
      count: count,
      total: total,
      percent: percent,
      fill: element.getAttribute("fill") || "",
    };
  }

  function extremes(shapes) {
    let low = null;
    let high = null;
    for (const shape of shapes) {
      if (low === null || shape.count < low.count) low = shape;
      if (high === null || shape.count > high.count) high = shape;
    }
    return { low: low, high: high };
  }

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  // One row of the legend: the counts at both ends of the colour scale,
  // with the colours the board gives them.
  function legendRow(legend, label, shapes) {
    const ends = extremes(shapes);
    if (!ends.low) return;
    const scale = element("span", "scale");
    scale.style.background = "linear-gradient(to right, " + ends.low.fill + ", " + ends.high.fill + ")";
    legend.append(
      element("span", "label", label),
      element("span", "low", String(ends.low.count)),
      scale,
      element("span", "high", String(ends.high.count))
    );
  }

  function figureText(shape) {
    if (shape.total === 0) return "no darts recorded";
    const darts = shape.count === 1 ? " dart" : " darts";
    return shape.count + darts + " of " + shape.total + " (" + shape.percent + "%)";
  }

  function describe(shape) {
    return [element("b", "", shape.label), document.createTextNode(" " + figureText(shape))];
  }

  // The board as one named group of images, one per field and number, each
  // reached by Tab and read with its figure.
  function makeReadable(svg, shapes) {
    const caption = document.querySelector("body > div");
    const whose = caption ? caption.textContent.trim() : "";
    svg.setAttribute("role", "group");
    svg.setAttribute("aria-label", "Dartboard" + (whose ? " of " + whose : "") + ": how often each field and number was hit");
    for (const shape of shapes) {
      shape.element.setAttribute("tabindex", "0");
      shape.element.setAttribute("role", "img");
      shape.element.setAttribute("aria-label", shape.label + ": " + figureText(shape));
    }
  }

  function enable(svg) {
    const shapes = [];
    for (const candidate of svg.querySelectorAll("circle, path, text")) {
      const shape = readShape(candidate);
      if (shape) shapes.push(shape);
    }
    const fields = shapes.filter((shape) => !shape.isNumber);
    const numbers = shapes.filter((shape) => shape.isNumber);
    const byElement = new Map(shapes.map((shape) => [shape.element, shape]));
    const fieldsByName = new Map(fields.map((shape) => [shape.key, shape]));
    const total = shapes.length ? shapes[0].total : 0;

    makeReadable(svg, shapes);
    // Not a live region: what it shows for the focused shape is that shape's
    // own label already.
    const figure = element("div", "figure");
    const idle = element(
      "span",
      "idle",
      total === 0 ? "No darts recorded" : total + " darts \u00b7 point at or tap a field or number for its figure"
    );
    const legend = element("div", "legend");
    legendRow(legend, "Fields", fields);
    legendRow(legend, "Numbers", numbers);
    svg.after(figure, legend);

    let current = null;
    function mark(shape, on) {
      shape.element.classList.toggle("highlighted", on);
      if (!shape.isNumber) return;
      for (const ring of ["S", "D", "T"]) {
        const field = fieldsByName.get(ring + shape.key);
        if (field) field.element.classList.toggle("related", on);
      }
    }
    function select(shape) {
      if (shape === current) return;
      if (current) mark(current, false);
      current = shape;
      if (shape) mark(shape, true);
      figure.replaceChildren(...(shape ? describe(shape) : [idle]));
    }

    svg.addEventListener("pointerover", function (event) {
      const target = event.target.closest ? event.target.closest("circle, path, text") : null;
      select(target ? byElement.get(target) || null : null);
    });
    // A finger lifts off as soon as it taps: its choice stays until the next.
    svg.addEventListener("pointerleave", function (event) {
      if (event.pointerType === "mouse") select(null);
    });
    svg.addEventListener("focusin", function (event) {
      select(byElement.get(event.target) || null);
    });
    figure.replaceChildren(idle);
  }

  document.addEventListener("DOMContentLoaded", function () {
    const svg = document.querySelector("body > svg");
    if (svg) enable(svg);
  });
})();
