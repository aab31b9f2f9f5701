"use strict";

// The browser side of the converter: one connection to the converter host for the life of the
// browser, the host's questions answered, and the button's commands handed to it.

const HOST = "org.vorla.foxdocconvert";
const CONVERT = 32768;
const CONVERT_AND_MAIL = 32778;
// The badge of a conversion that failed.
const FAILURE_COLOUR = "#D70022";
const TITLE = "Vorla PDF";

let port = null;
let nextId = 1;
const pending = new Map();
// True once a connection ended with an error before the host said a word: no host is
// installed for this user (its manifest is gone), or it cannot be started.
let hostMissing = false;

function connect() {
  const opened = browser.runtime.connectNative(HOST);
  let heard = false;
  port = opened;
  opened.onMessage.addListener((message) => {
    heard = true;
    hostMissing = false;
    onHostMessage(message);
  });
  opened.onDisconnect.addListener((gone) => {
    if (gone.error) {
      console.error(`Vorla PDF: the converter host ended: ${gone.error.message}`);
      if (!heard) {
        // Without its host the button can do nothing; the browser action is disabled in
        // every window, and a later window asks again.
        hostMissing = true;
        browser.browserAction.disable();
      }
    }
    if (port === opened) {
      port = null;
    }
    for (const resolve of pending.values()) {
      resolve({ result: "NS_ERROR_UNEXPECTED" });
    }
    pending.clear();
  });
}

// The host's print step asks for the preferences and the print of the tab.
async function answer(request) {
  const reply = { rid: request.rid, ok: false };
  try {
    if (request.request === "GetBoolPref") {
      const value = await browser.vorlaPrint.getBoolPref(request.name);
      reply.ok = true;
      if (value !== null) {
        reply.value = value;
      }
    } else if (request.request === "SetBoolPref") {
      await browser.vorlaPrint.setBoolPref(request.name, request.value);
      reply.ok = true;
    } else if (request.request === "PrintTab") {
      reply.ok = await browser.vorlaPrint.printTab(request.tab, request.printer);
    }
  } catch (error) {
    // The host writes the reason to its log.
    reply.error = `${error}`;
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
  const resolve = pending.get(message.id);
  if (resolve) {
    pending.delete(message.id);
    resolve(message);
  }
}

function call(op, args = {}) {
  if (!port) {
    connect();
  }
  return new Promise((resolve) => {
    const id = nextId++;
    pending.set(id, resolve);
    port.postMessage(Object.assign({ id, op }, args));
  });
}

// A failed conversion shows on the button until the next one: a badge, and the reason in its
// tooltip.
function showFailure(reply) {
  const reason = reply.message || "The converter did not take the page.";
  browser.browserAction.setBadgeBackgroundColor({ color: FAILURE_COLOUR });
  browser.browserAction.setBadgeText({ text: "!" });
  browser.browserAction.setTitle({ title: `${TITLE}: the page was not converted. ${reason}` });
}

function clearFailure() {
  browser.browserAction.setBadgeText({ text: "" });
  browser.browserAction.setTitle({ title: TITLE });
}

async function convertPage(windowId, command) {
  clearFailure();
  const [tab] = await browser.tabs.query({ active: true, windowId });
  const reply = tab
    ? await call("SetWebBrowserPrint", { tab: tab.id }).then(() =>
        call("ConvertPage", { title: tab.title || "", command }))
    : { result: "NS_ERROR_UNEXPECTED" };
  if (reply.result !== "NS_OK") {
    showFailure(reply);
  }
  return reply;
}

// The options as the menu's checks show them.
async function options() {
  const open = await call("GetOpenAfterConverting", { out: true });
  const choose = await call("GetChooseFileName", { out: true });
  return { openAfterConverting: open.value === 1, chooseFileName: choose.value === 1 };
}

// A choice in the options menu inverts that one option.
async function toggle(option) {
  const current = await options();
  if (option === "openAfterConverting") {
    return call("SetOpenAfterConverting", { value: current.openAfterConverting ? 0 : 1 });
  }
  return call("SetChooseFileName", { value: current.chooseFileName ? 0 : 1 });
}

browser.runtime.onMessage.addListener((message) => {
  switch (message.type) {
    case "convert":
      return convertPage(message.windowId, message.mail ? CONVERT_AND_MAIL : CONVERT);
    case "options":
      return options();
    case "toggle":
      return toggle(message.option);
  }
  return undefined;
});

// The button is shown in every window unless the user's setting hides it.
async function showButton() {
  const shown = await call("GetShowFirefoxToolbarButtons", { out: true });
  if (hostMissing || (shown.result === "NS_OK" && shown.value === 0)) {
    browser.browserAction.disable();
  } else {
    browser.browserAction.enable();
  }
}

browser.windows.onCreated.addListener(showButton);
connect();
showButton();
