"use strict";

// The mail side of the add-in: one connection to the add-in host for the life of the mail
// program. The host is told of every message display that opens and closes, and says which
// displays have its bar; there the "Vorla PDF" button is enabled and its menu's choices go to
// the host. The host asks in turn for the focused display, its subject, its print and the
// error box.

const HOST = "org.vorla.outlookaddin";
const CONTEXTS = ["message_display_action_menu"];
// The bar's commands, as the host names its buttons.
const CONVERT = "vnd.vorla.pdf:PanelConvert";
const CONVERT_AND_MAIL = "vnd.vorla.pdf:PanelConvertAndMail";
const CHOOSE_FILE_NAME = "vnd.vorla.pdf:PanelChooseFileName";
const OPEN_AFTER_CONVERTING = "vnd.vorla.pdf:PanelOpenAfterConverting";

let port = null;
let nextId = 1;
const pending = new Map();
// The displays with a bar, and the states of its option entries.
const panels = new Map();
// The displays the host was told of.
const reported = new Set();

function connect() {
  port = browser.runtime.connectNative(HOST);
  port.onMessage.addListener(onHostMessage);
  port.onDisconnect.addListener((gone) => {
    if (gone.error) {
      console.error(`Vorla PDF: the add-in host ended: ${gone.error.message}`);
    }
    port = null;
    for (const resolve of pending.values()) {
      resolve({ error: "The add-in host ended." });
    }
    pending.clear();
    // Without its host no display has a bar.
    for (const display of panels.keys()) {
      browser.messageDisplayAction.disable(display);
    }
    panels.clear();
  });
}

function call(op, args = {}) {
  return new Promise((resolve) => {
    if (!port) {
      resolve({ error: "The add-in host is not connected." });
      return;
    }
    const id = nextId++;
    pending.set(id, resolve);
    port.postMessage(Object.assign({ id, op }, args));
  });
}

async function focusedDisplay() {
  const [tab] = await browser.tabs.query({ active: true, lastFocusedWindow: true });
  return tab && tab.type === "messageDisplay" ? tab.id : null;
}

// The host's questions; each gets one answer.
async function answer(request) {
  const reply = { rid: request.rid, ok: false };
  try {
    switch (request.request) {
      case "ActiveDisplay":
        reply.display = await focusedDisplay();
        reply.ok = true;
        break;
      case "Subject": {
        const message = await browser.messageDisplay.getDisplayedMessage(request.display);
        reply.ok = true;
        if (message) {
          reply.value = message.subject;
        }
        break;
      }
      case "PrintDisplay":
        reply.ok = await browser.vorlaPrint.printTab(request.display, request.printer);
        break;
      case "ErrorBox":
        await browser.vorlaMail.alert(request.caption, request.text);
        reply.ok = true;
        break;
      default:
        reply.error = `Unknown request ${request.request}`;
    }
  } catch (error) {
    // The host shows and logs the reason.
    reply.error = `${error.message || error}`;
  }
  if (port) {
    port.postMessage(reply);
  }
}

function onHostMessage(message) {
  if (message.request) {
    answer(message);
    return;
  }
  if (message.notify === "Panel") {
    panels.set(message.display, message.checks || {});
    browser.messageDisplayAction.enable(message.display);
    return;
  }
  if (message.notify === "NoPanel") {
    panels.delete(message.display);
    browser.messageDisplayAction.disable(message.display).catch(() => {});
    return;
  }
  const resolve = pending.get(message.id);
  if (resolve) {
    pending.delete(message.id);
    resolve(message);
  }
}

// The connection is made before any display is reported.
let connected = null;
async function start() {
  connect();
  const info = await browser.runtime.getBrowserInfo();
  const reply = await call("OnConnection", { version: info.version });
  if (reply.result !== "S_OK") {
    console.error(`Vorla PDF: the add-in refused this mail program (${info.version})`);
  }
}

async function report(event, display) {
  await connected;
  if (port) {
    port.postMessage({ event, display });
  }
}

function opened(tab) {
  if (tab && tab.type === "messageDisplay" && !reported.has(tab.id)) {
    reported.add(tab.id);
    report("NewInspector", tab.id);
  }
}

// A display that opens or first shows a message; its tab's type may be known only then.
browser.tabs.onCreated.addListener(opened);
browser.messageDisplay.onMessageDisplayed.addListener((tab) => {
  opened(tab);
  // A tab's button may be drawn after its bar was shown: it takes the bar's state again.
  if (tab && panels.has(tab.id)) {
    browser.messageDisplayAction.enable(tab.id);
  }
});
browser.tabs.onRemoved.addListener((tabId) => {
  if (reported.delete(tabId)) {
    panels.delete(tabId);
    report("Close", tabId);
  }
});

browser.menus.create({ id: CONVERT, title: "Convert", contexts: CONTEXTS });
browser.menus.create({ id: CONVERT_AND_MAIL, title: "Convert and Mail", contexts: CONTEXTS });
browser.menus.create({ id: "options", title: "Options", contexts: CONTEXTS });
for (const [id, title] of [
  [CHOOSE_FILE_NAME, "Choose the file name"],
  [OPEN_AFTER_CONVERTING, "Open after converting"],
]) {
  browser.menus.create({ id, title, parentId: "options", type: "checkbox", contexts: CONTEXTS });
}

// The menu shows the checks of its own display's bar.
browser.menus.onShown.addListener(async (info, tab) => {
  if (!info.contexts.includes("message_display_action_menu") || !tab) {
    return;
  }
  const checks = panels.get(tab.id) || {};
  await browser.menus.update(CHOOSE_FILE_NAME, { checked: !!checks[CHOOSE_FILE_NAME] });
  await browser.menus.update(OPEN_AFTER_CONVERTING, {
    checked: !!checks[OPEN_AFTER_CONVERTING],
  });
  browser.menus.refresh();
});

browser.menus.onClicked.addListener(async (info, tab) => {
  if (!tab || !panels.has(tab.id)) {
    return;
  }
  const reply = await call("Click", { display: tab.id, command: info.menuItemId });
  if (reply.error) {
    console.error(`Vorla PDF: ${reply.error}`);
  }
});

browser.messageDisplayAction.disable();
browser.vorlaMail.hideActionInMailTabs();
connected = start();
