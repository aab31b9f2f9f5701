"use strict";

// The button's menu: the two conversions and the options, checked as they are stored. A
// choice closes the menu; Escape closes it without a change.

const items = () => Array.from(document.querySelectorAll("button:not([hidden] *)"));

async function windowId() {
  return (await browser.windows.getCurrent()).id;
}

async function convert(mail) {
  const message = { type: "convert", mail, windowId: await windowId() };
  // The conversion goes on in the background page after the menu is closed.
  browser.runtime.sendMessage(message);
  window.close();
}

function check(id, on) {
  document.getElementById(id).setAttribute("aria-checked", on ? "true" : "false");
}

async function showOptions() {
  const options = await browser.runtime.sendMessage({ type: "options" });
  check("openAfterConverting", options.openAfterConverting);
  check("chooseFileName", options.chooseFileName);
  document.getElementById("options").hidden = false;
  document.getElementById("optionsButton").setAttribute("aria-expanded", "true");
  document.getElementById("openAfterConverting").focus();
}

async function toggle(option) {
  await browser.runtime.sendMessage({ type: "toggle", option });
  window.close();
}

document.getElementById("convert").addEventListener("click", () => convert(false));
document.getElementById("convertAndMail").addEventListener("click", () => convert(true));
document.getElementById("optionsButton").addEventListener("click", showOptions);
document.getElementById("openAfterConverting").addEventListener("click", () =>
  toggle("openAfterConverting"));
document.getElementById("chooseFileName").addEventListener("click", () =>
  toggle("chooseFileName"));

// Up and down move through the shown items, as in a menu.
document.addEventListener("keydown", (event) => {
  if (event.key !== "ArrowDown" && event.key !== "ArrowUp") {
    return;
  }
  const shown = items();
  const at = shown.indexOf(document.activeElement);
  const step = event.key === "ArrowDown" ? 1 : shown.length - 1;
  shown[(at + step) % shown.length].focus();
  event.preventDefault();
});

// The first item takes the keys as the menu opens (the panel's own focus may come later).
function focusFirst() {
  if (!document.getElementById("options").contains(document.activeElement)) {
    document.getElementById("convert").focus();
  }
}
focusFirst();
window.addEventListener("focus", focusFirst);
