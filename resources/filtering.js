// Turns a choice in a filter form (class "filter") into a request at once:
// the forms have no submit button. A select whose first option, which has no
// value, is chosen ("total", "- select -") leaves its parameter out, so the
// page falls back to its default. The selects after the changed one are left
// out too, since their choices depend on it (the periods of a scope, the
// positions of a page size); hidden fields such as the sort column are kept.
document.addEventListener("DOMContentLoaded", function () {
  document.querySelectorAll("form.filter").forEach(function (form) {
    form.addEventListener("change", function (event) {
      var parameters = new URLSearchParams();
      var afterChanged = false;
      Array.prototype.forEach.call(form.elements, function (field) {
        if (!field.name) return;
        if (field.tagName === "SELECT") {
          if (afterChanged) return;
          if (field === event.target) afterChanged = true;
          var option = field.options[field.selectedIndex];
          if (!option || (field.selectedIndex === 0 && !option.hasAttribute("value"))) return;
        }
        parameters.append(field.name, field.value);
      });
      window.location.search = "?" + parameters.toString();
    });
  });
});
