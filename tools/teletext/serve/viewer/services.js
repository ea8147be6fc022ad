"use strict";
// The service picker and the search box, apart from the page viewer: a
// panel under it that speaks to /api/services, /api/service/PID and
// /api/search, and shows "waiting for the stream" until a live one comes.
(() => {
  const panel = document.createElement("div");
  panel.id = "station";
  panel.innerHTML = '<span id="serviceState"></span> <select id="service" ' +
    'title="teletext service" hidden></select> <form id="searchForm"><input id="search" ' +
    'type="search" placeholder="search the pages" size="24"></form><ol id="found"></ol>';
  document.body.append(panel);
  panel.querySelector("#searchForm").style.display = "inline";
  const picker = panel.querySelector("#service");
  const state = panel.querySelector("#serviceState");
  const search = panel.querySelector("#search");
  const found = panel.querySelector("#found");

  function describe(service) {
    let text = "PID " + service.pidText;
    if (service.program) text += ", program " + service.program;
    if (service.language) text += ", " + service.language;
    if (service.initialPage) text += ", initial page " + service.initialPage;
    if (service.subtitlePage) text += ", subtitles " + service.subtitlePage;
    return text + " (" + service.pages + " pages)";
  }

  // Looked at again each second while the stream is awaited.
  async function showServices() {
    const list = await (await fetch("/api/services")).json();
    state.textContent = list.waiting ? "waiting for the stream" : "";
    picker.replaceChildren(...list.services.map(service => {
      const option = document.createElement("option");
      option.value = service.pid;
      option.textContent = describe(service);
      option.selected = service.playing;
      return option;
    }));
    picker.hidden = list.services.length < 2;
    if (list.waiting) setTimeout(showServices, 1000);
  }
  picker.onchange = async () => {
    const answer = await fetch("/api/service/" + picker.value, {method: "POST"});
    if (answer.ok) location.reload();
    else state.textContent = await answer.text();
  };

  let events = null;
  let searching = false;
  let again = false;
  // The answer for the words in the box; run again as pages change, at
  // most one search at a time.
  async function find() {
    const words = search.value.trim();
    if (!words) {
      found.replaceChildren();
      return;
    }
    if (searching) {
      again = true;
      return;
    }
    searching = true;
    const answer = await fetch("/api/search?q=" + encodeURIComponent(words));
    const result = answer.ok ? await answer.json() : {pages: []};
    found.replaceChildren(...result.pages.map(hit => {
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.href = "/?page=" + hit.page;
      link.textContent = hit.page + "/" + hit.subpage;
      link.onclick = event => {
        if (typeof go !== "function") return;
        event.preventDefault();
        go(hit.page);
      };
      item.append(link, " " + hit.rows.map(row => row.text).join(" | "));
      return item;
    }));
    found.dataset.version = result.version;
    searching = false;
    if (again) {
      again = false;
      find();
    }
    if (!events) {
      events = new EventSource("/api/events");
      events.addEventListener("changes", () => find());
    }
  }
  panel.querySelector("#searchForm").onsubmit = event => {
    event.preventDefault();
    find();
  };
  // Typing in the box is no page number for the viewer.
  search.addEventListener("keydown", event => event.stopPropagation());
  showServices();
})();
