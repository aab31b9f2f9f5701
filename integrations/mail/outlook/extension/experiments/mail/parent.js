"use strict";

/* global ExtensionAPI, ExtensionCommon, Services, ChromeUtils */

const { ExtensionSupport } = ChromeUtils.importESModule(
  "resource:///modules/ExtensionSupport.sys.mjs"
);

const XHTML = "http://www.w3.org/1999/xhtml";
const STYLE_ID = "vorla-pdf-no-button";

// The message pane of a main window shows the message as a message window does, but the main
// window is no item window: there the add-in has no button. A style in that pane's document
// hides it, whenever the button is drawn.
function hideIn(messageWindow, buttonId) {
  const parent = messageWindow.parent;
  if (!parent || parent === messageWindow || !parent.location.href.startsWith("about:3pane")) {
    return;
  }
  const document = messageWindow.document;
  if (!document?.documentElement || document.getElementById(STYLE_ID)) {
    return;
  }
  const style = document.createElementNS(XHTML, "style");
  style.id = STYLE_ID;
  style.textContent = `#${buttonId} { display: none !important; }`;
  document.documentElement.appendChild(style);
}

this.vorlaMail = class extends ExtensionAPI {
  onShutdown() {
    if (this.listenerId) {
      ExtensionSupport.unregisterWindowListener(this.listenerId);
    }
  }

  getAPI(context) {
    const api = this;
    const { extension } = context;
    const buttonId = `${ExtensionCommon.makeWidgetId(
      extension.id
    )}-messageDisplayAction-toolbarbutton`;
    return {
      vorlaMail: {
        async alert(caption, text) {
          Services.prompt.alert(null, caption, text);
        },

        async hideActionInMailTabs() {
          if (api.listenerId) {
            return;
          }
          api.listenerId = `vorla-pdf-${extension.id}`;
          ExtensionSupport.registerWindowListener(api.listenerId, {
            chromeURLs: ["chrome://messenger/content/messenger.xhtml"],
            onLoadWindow(window) {
              window.addEventListener("aboutMessageLoaded", (event) =>
                hideIn(event.target, buttonId)
              );
              for (const context of window.browsingContext.getAllBrowsingContextsInSubtree()) {
                if (context.currentURI?.spec === "about:message" && context.window) {
                  hideIn(context.window, buttonId);
                }
              }
            },
          });
        },
      },
    };
  }
};
