// Runs in a tool window's page before its own scripts (after ieguard.js). In place of window.external
// it puts a stand-in that records every call and answers from a small configuration: the generic
// windows' object (IGenericWndScriptExternal) or the resident program's dictionary-mode object, each
// with exactly the methods the program's object has, so that a page calling anything else fails. The
// registry methods read and write a map the test can fill and read. The connection test is answered by
// the test (window.__pl.answerConnection), as the program answers it later through TestConnectionDone.
(function () {
  'use strict';
  const slice = Array.prototype.slice;
  const calls = [];
  const config = {
    kind: 'generic',         // 'generic' or 'resident'
    registry: {},            // value name -> string or number (the current user's product key)
    translatePhrase: '',
    translateText: '',
    dictionaryUrl: 'http://dictionary.example/lookup',
    welcomeUrl: 'http://www.example/welcome',
    helpUrl: '',
    languageId: 1,
    version: '1.0.6033.0',
    userId: '0',
    properties: {},
  };

  function SafeArray(items) { this.__safearray = items.slice(); }
  function record(name, args) { calls.push({ name, args: slice.call(args) }); }
  function read(name, fallback, type) {
    const has = Object.prototype.hasOwnProperty.call(config.registry, name);
    return has && typeof config.registry[name] === type ? config.registry[name] : fallback;
  }

  // What both objects answer alike.
  const shared = {
    Close() { record('Close', arguments); },
    CaptionMouseDown() { record('CaptionMouseDown', arguments); },
    Minimize() { record('Minimize', arguments); },
    Maximize() { record('Maximize', arguments); },
    ResizeMouseDown() { record('ResizeMouseDown', arguments); },
    TestConnection(timeout) { record('TestConnection', arguments); },
    SetRegistryValue(name, value) { record('SetRegistryValue', arguments); config.registry[name] = String(value); },
    GetRegistryValue(name, fallback) { record('GetRegistryValue', arguments); return read(name, fallback, 'string'); },
    SetDWORDRegistryValue(name, value) { record('SetDWORDRegistryValue', arguments); config.registry[name] = value >>> 0; },
    GetDWORDRegistryValue(name, fallback) { record('GetDWORDRegistryValue', arguments); return read(name, fallback, 'number'); },
    GetUserID() { record('GetUserID', arguments); return config.userId; },
    GetTranslatePhrase() { record('GetTranslatePhrase', arguments); return config.translatePhrase; },
    GetDictionaryURL() { record('GetDictionaryURL', arguments); return config.dictionaryUrl; },
    GetSmallLandingURL() { record('GetSmallLandingURL', arguments); return ''; },
    SetSize(width, height) { record('SetSize', arguments); },
    AddLog(severity, text) { record('AddLog', arguments); },
    AvailableProfiles() { record('AvailableProfiles', arguments); return new SafeArray(['General']); },
    NotifySettingsChanged() { record('NotifySettingsChanged', arguments); },
    SetTransparentColor(colour) { record('SetTransparentColor', arguments); },
    OpenDefaultBrowser(url) { record('OpenDefaultBrowser', arguments); },
  };
  const generic = Object.assign({}, shared, {
    GetLanguageID() { record('GetLanguageID', arguments); return config.languageId; },
    SetLanguageID(id) { record('SetLanguageID', arguments); config.languageId = id; },
    GetWelcomeURL() { record('GetWelcomeURL', arguments); return config.welcomeUrl; },
    GetHelpURL() { record('GetHelpURL', arguments); return config.helpUrl; },
    GetVersion() { record('GetVersion', arguments); return config.version; },
    GetDist() { record('GetDist', arguments); return 0; },
    ApplyTemplate(text) { record('ApplyTemplate', arguments); },
    GetDomainCookies(url) { record('GetDomainCookies', arguments); return null; },
    GetDomainCookie(url, name) { record('GetDomainCookie', arguments); return null; },
    MsgBox(text, caption, type) { record('MsgBox', arguments); return 1; },
    NotifyHtmlLinkClicked(id) { record('NotifyHtmlLinkClicked', arguments); },
    NotifyHtmlMouseOver() { record('NotifyHtmlMouseOver', arguments); },
    NotifyHtmlMouseOut() { record('NotifyHtmlMouseOut', arguments); },
    Version() { record('Version', arguments); return config.version; },
    ShowFBHelp() { record('ShowFBHelp', arguments); },
    AddStatistics(text) { record('AddStatistics', arguments); },
    DisableFBSession() { record('DisableFBSession', arguments); },
    SimulatePlKey() { record('SimulatePlKey', arguments); },
    NotifyMouseOver() { record('NotifyMouseOver', arguments); },
    NotifyMouseOut() { record('NotifyMouseOut', arguments); },
    UpdatePhraseText(text) { record('UpdatePhraseText', arguments); },
    PhraseOriginalText() { record('PhraseOriginalText', arguments); return null; },
    PhraseGrammerOptions() { record('PhraseGrammerOptions', arguments); return new SafeArray([]); },
    PhraseSpellingOptions() { record('PhraseSpellingOptions', arguments); return new SafeArray([]); },
    PhraseThesaurusOptions() { record('PhraseThesaurusOptions', arguments); return new SafeArray([]); },
    PhraseEnrichmentOptions() { record('PhraseEnrichmentOptions', arguments); return new SafeArray([]); },
    Help() { record('Help', arguments); },
    OpenSampleText() { record('OpenSampleText', arguments); },
    DockWindow(to) { record('DockWindow', arguments); },
  });
  const resident = Object.assign({}, shared, {
    GetTranslateText() { record('GetTranslateText', arguments); return config.translateText; },
    version() { record('version', arguments); return config.version; },
    SetProperty(name, value) { record('SetProperty', arguments); config.properties[name] = value; },
    GetProperty(name) {
      record('GetProperty', arguments);
      return Object.prototype.hasOwnProperty.call(config.properties, name) ? config.properties[name] : undefined;
    },
  });

  // The configuration is complete once the test's own init script ran; the object is chosen then.
  let chosen = null;
  Object.defineProperty(window, 'external', {
    configurable: true,
    get() { return chosen || (chosen = Object.freeze(config.kind === 'resident' ? resident : generic)); },
  });
  window.__pl = {
    calls,
    config,
    callsNamed(name) {
      const out = [];
      for (let i = 0; i < calls.length; i++) if (calls[i].name === name) out.push(calls[i].args);
      return out;
    },
    clear() { calls.length = 0; },
    answerConnection(ok) { TestConnectionDone(ok); },
  };
  window.__plIeGuard.installOldBrowser(() => null);
  // Only the program's own page scripts are held to Internet Explorer's limits (not this stand-in).
  window.__plIeGuard.poison(/\/html\/english\/(common|dict|dictClientDic|welcome|templates|userGuide|settings|promotion)\/[^/:]+\.js/);
})();
