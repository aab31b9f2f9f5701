"use strict";

/* global ExtensionAPI, ExtensionUtils, Services, Components */

const { ExtensionError } = ExtensionUtils;

// The privileged part of the extension: the preferences and the print of a tab, which the
// extension's own interfaces do not offer.
this.vorlaPrint = class extends ExtensionAPI {
  getAPI(context) {
    const { tabManager } = context.extension;
    return {
      vorlaPrint: {
        async getBoolPref(name) {
          if (Services.prefs.getPrefType(name) !== Services.prefs.PREF_BOOL) {
            return null;
          }
          return Services.prefs.getBoolPref(name);
        },

        async setBoolPref(name, value) {
          Services.prefs.setBoolPref(name, value);
        },

        async printTab(tabId, printer) {
          const tab = tabManager.get(tabId, null);
          if (!tab) {
            throw new ExtensionError(`No tab ${tabId}`);
          }
          try {
            const service = Components.classes[
              "@mozilla.org/gfx/printsettings-service;1"
            ].getService(Components.interfaces.nsIPrintSettingsService);
            // New settings only: nothing of the user's saved print settings applies.
            const settings = service.createNewPrintSettings();
            settings.printerName = printer;
            settings.printSilent = true;
            const browser = tab.browser || tab.nativeTab.linkedBrowser;
            await browser.browsingContext.print(settings);
          } catch (error) {
            // The extension sees only what an ExtensionError says.
            throw new ExtensionError(`The print failed: ${error}`);
          }
          return true;
        },
      },
    };
  }
};
