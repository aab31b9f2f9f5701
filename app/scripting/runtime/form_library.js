// The form script library: run in every document's context before the document's own scripts.
// Format, keystroke, validate and calculate actions of form fields call its AF functions by
// name; the objects below give scripts the usual constant names. Plain 8-bit text.

// The UI texts the library reports with, each a global of its key's name.
var esStrsToExport = ["IDS_GREATER_THAN", "IDS_GT_AND_LT", "IDS_LESS_THAN", "IDS_INVALID_MONTH",
    "IDS_INVALID_DATE", "IDS_INVALID_DATE2", "IDS_INVALID_VALUE", "IDS_AM", "IDS_PM",
    "IDS_MONTH_INFO", "IDS_STARTUP_CONSOLE_MSG"];
for (var esIndex = 0; esIndex < esStrsToExport.length; ++esIndex) {
    var esText = String(app.getString("EScript", esStrsToExport[esIndex]));
    eval(esStrsToExport[esIndex] + " = '" +
         esText.replace(/\\/g, "\\\\").replace(/'/g, "\\'").replace(/\r/g, "\\r").replace(/\n/g, "\\n") +
         "';");
}

// Entry and commit patterns.
var RE_NUMBER_ENTRY_DOT_SEP = ["[+-]?\\d*\\.?\\d*"];
var RE_NUMBER_COMMIT_DOT_SEP = ["[+-]?\\d+(\\.\\d+)?", "[+-]?\\.\\d+", "[+-]?\\d+\\."];
var RE_NUMBER_ENTRY_COMMA_SEP = ["[+-]?\\d*,?\\d*"];
var RE_NUMBER_COMMIT_COMMA_SEP = ["[+-]?\\d+([.,]\\d+)?", "[+-]?[.,]\\d+", "[+-]?\\d+[.,]"];
var RE_ZIP_ENTRY = ["\\d{0,5}"];
var RE_ZIP_COMMIT = ["\\d{5}"];
var RE_ZIP4_ENTRY = ["\\d{0,5}(\\.|[- ])?\\d{0,4}"];
var RE_ZIP4_COMMIT = ["\\d{5}(\\.|[- ])?\\d{4}"];
var RE_PHONE_ENTRY = ["\\d{0,3}(\\.|[- ])?\\d{0,3}(\\.|[- ])?\\d{0,4}", "\\(\\d{0,3}",
    "\\(\\d{0,3}\\)(\\.|[- ])?\\d{0,3}(\\.|[- ])?\\d{0,4}",
    "\\(\\d{0,3}(\\.|[- ])?\\d{0,3}(\\.|[- ])?\\d{0,4}",
    "\\d{0,3}\\)(\\.|[- ])?\\d{0,3}(\\.|[- ])?\\d{0,4}", "011(\\.|[- \\d])*"];
var RE_PHONE_COMMIT = ["\\d{3}(\\.|[- ])?\\d{4}", "\\d{3}(\\.|[- ])?\\d{3}(\\.|[- ])?\\d{4}",
    "\\(\\d{3}\\)(\\.|[- ])?\\d{3}(\\.|[- ])?\\d{4}", "011(\\.|[- \\d])*"];
var RE_SSN_ENTRY = ["\\d{0,3}(\\.|[- ])?\\d{0,2}(\\.|[- ])?\\d{0,4}"];
var RE_SSN_COMMIT = ["\\d{3}(\\.|[- ])?\\d{2}(\\.|[- ])?\\d{4}"];

// Colours: ["T"], ["G", gray], ["RGB", r, g, b], ["CMYK", c, m, y, k], components 0 to 1.
function ColorConvert(oColor, cColorspace) {
    var space = oColor[0];
    if (cColorspace == "G") {
        if (space == "RGB")
            return ["G", 0.3 * oColor[1] + 0.59 * oColor[2] + 0.11 * oColor[3]];
        if (space == "CMYK")
            return ["G", 1 - Math.min(1, 0.3 * oColor[1] + 0.59 * oColor[2] + 0.11 * oColor[3] +
                                             oColor[4])];
    } else if (cColorspace == "RGB") {
        if (space == "G")
            return ["RGB", oColor[1], oColor[1], oColor[1]];
        if (space == "CMYK")
            return ["RGB", 1 - Math.min(1, oColor[1] + oColor[4]),
                    1 - Math.min(1, oColor[2] + oColor[4]), 1 - Math.min(1, oColor[3] + oColor[4])];
    } else if (cColorspace == "CMYK") {
        if (space == "G")
            return ["CMYK", 0, 0, 0, 1 - oColor[1]];
        if (space == "RGB")
            return ["CMYK", 1 - oColor[1], 1 - oColor[2], 1 - oColor[3], 0];
    }
    return oColor;
}

function ColorEqual(c1, c2) {
    if (c1[0] == "G")
        c1 = ColorConvert(c1, c2[0]);
    else
        c2 = ColorConvert(c2, c1[0]);
    if (c1[0] != c2[0])
        return false;
    var count = {"T": 0, "G": 1, "RGB": 3, "CMYK": 4}[c1[0]];
    for (var i = 1; i <= count; ++i) {
        if (c1[i] != c2[i])
            return false;
    }
    return true;
}

var color = {
    equal: ColorEqual,
    convert: ColorConvert,
    transparent: ["T"],
    black: ["G", 0],
    white: ["G", 1],
    dkGray: ["G", 0.25],
    gray: ["G", 0.5],
    ltGray: ["G", 0.75],
    red: ["RGB", 1, 0, 0],
    green: ["RGB", 0, 1, 0],
    blue: ["RGB", 0, 0, 1],
    cyan: ["CMYK", 1, 0, 0, 0],
    magenta: ["CMYK", 0, 1, 0, 0],
    yellow: ["CMYK", 0, 0, 1, 0]
};

// Constant objects.
var font = {
    Times: "Times-Roman", TimesB: "Times-Bold", TimesI: "Times-Italic",
    TimesBI: "Times-BoldItalic", Helv: "Helvetica", HelvB: "Helvetica-Bold",
    HelvI: "Helvetica-Oblique", HelvBI: "Helvetica-BoldOblique", Cour: "Courier",
    CourB: "Courier-Bold", CourI: "Courier-Oblique", CourBI: "Courier-BoldOblique",
    Symbol: "Symbol", ZapfD: "ZapfDingbats", KaGo: "HeiseiKakuGo-W5-UniJIS-UCS2-H",
    KaMi: "HeiseiMin-W3-UniJIS-UCS2-H"
};
var border = {s: "solid", d: "dashed", b: "beveled", i: "inset", u: "underline"};
var style = {ch: "check", cr: "cross", di: "diamond", ci: "circle", st: "star", sq: "square"};
var highlight = {n: "none", i: "invert", p: "push", o: "outline"};
var zoomtype = {
    none: "NoVary", fitW: "FitWidth", fitH: "FitHeight", fitP: "FitPage",
    fitV: "FitVisibleWidth", pref: "Preferred", refW: "ReflowWidth"
};
var cursor = {visible: 0, hidden: 1, delay: 2};
var trans = {
    blindsH: "BlindsHorizontal", blindsV: "BlindsVertical", boxI: "BoxIn", boxO: "BoxOut",
    dissolve: "Dissolve", glitterD: "GlitterDown", glitterR: "GlitterRight",
    glitterRD: "GlitterRightDown", random: "Random", replace: "Replace",
    splitHI: "SplitHorizontalIn", splitHO: "SplitHorizontalOut", splitVI: "SplitVerticalIn",
    splitVO: "SplitVerticalOut", wipeD: "WipeDown", wipeL: "WipeLeft", wipeR: "WipeRight",
    wipeU: "WipeUp"
};
var position = {
    textOnly: 0, iconOnly: 1, iconTextV: 2, textIconV: 3, iconTextH: 4, textIconH: 5, overlay: 6
};
var scaleWhen = {always: 0, never: 1, tooBig: 2, tooSmall: 3};
var scaleHow = {proportional: 0, anamorphic: 1};
var display = {visible: 0, hidden: 1, noPrint: 2, noView: 3};
var permission = {
    document: "Document", page: "Page", link: "Link", bookmark: "Bookmark",
    thumbnail: "Thumbnail", annot: "Annot", form: "Form", signature: "Signature",
    all: "All", any: "Any", create: "Create", remove: "Delete", modify: "Modify", copy: "Copy",
    accessible: "Accessible", select: "Select", open: "Open", secure: "Secure", print: "Print",
    printLowQuality: "PrintLowQuality", fillIn: "FillIn", rotate: "Rotate", crop: "Crop",
    summarize: "Summarize", insert: "Insert", replace: "Replace", reorder: "Reorder",
    fullSave: "FullSave", canImport: "Import", canExport: "Export"
};

// Compiled expressions.
function AFBuildRegExps(array) {
    var expressions = new Array();
    for (var i = 0; i < array.length; ++i)
        expressions[i] = new RegExp(array[i], "i");
    return expressions;
}

// The text as a pattern that matches it literally.
function AFLiteralPattern(text) {
    return String(text).replace(/[\\^$.*+?()[\]{}|\/]/g, "\\$&");
}

var AFDigitsRegExp = /\d+/;
var AFPMRegExp = new RegExp(AFLiteralPattern(IDS_PM), "i");
var AFAMRegExp = new RegExp(AFLiteralPattern(IDS_AM), "i");
var AFTimeLongRegExp = /\d{1,2}:\d{1,2}:\d{1,2}/;
var AFTimeShortRegExp = /\d{1,2}:\d{1,2}/;
var AFTimeGarbageRegExp = /\d{1,2}:\d{1,2}(:\d{1,2})?(\s)*(am|pm)?/i;
var AFNumberDotSepEntryRegExp = AFBuildRegExps(RE_NUMBER_ENTRY_DOT_SEP);
var AFNumberDotSepCommitRegExp = AFBuildRegExps(RE_NUMBER_COMMIT_DOT_SEP);
var AFNumberCommaSepEntryRegExp = AFBuildRegExps(RE_NUMBER_ENTRY_COMMA_SEP);
var AFNumberCommaSepCommitRegExp = AFBuildRegExps(RE_NUMBER_COMMIT_COMMA_SEP);
var AFZipEntryRegExp = AFBuildRegExps(RE_ZIP_ENTRY);
var AFZipCommitRegExp = AFBuildRegExps(RE_ZIP_COMMIT);
var AFZip4EntryRegExp = AFBuildRegExps(RE_ZIP4_ENTRY);
var AFZip4CommitRegExp = AFBuildRegExps(RE_ZIP4_COMMIT);
var AFPhoneEntryRegExp = AFBuildRegExps(RE_PHONE_ENTRY);
var AFPhoneCommitRegExp = AFBuildRegExps(RE_PHONE_COMMIT);
var AFSSNEntryRegExp = AFBuildRegExps(RE_SSN_ENTRY);
var AFSSNCommitRegExp = AFBuildRegExps(RE_SSN_COMMIT);

// The month names of IDS_MONTH_INFO ("January 1 February 2 ..."), each a pattern that also
// takes the name's first three letters.
var AFMonthNames = String(IDS_MONTH_INFO).match(/[^\s\d]+(?=\s+\d+)/g) || [];
var AFMonthsRegExp = new Array();
for (var afMonth = 0; afMonth < AFMonthNames.length; ++afMonth) {
    var afName = AFMonthNames[afMonth];
    AFMonthsRegExp[afMonth] = new RegExp(AFLiteralPattern(afName.substring(0, 3)) + "(" +
                                         AFLiteralPattern(afName.substring(3)) + ")?", "i");
}

// Supporting functions.
function AFExactMatch(rePatterns, sString) {
    for (var i = 0; i < rePatterns.length; ++i) {
        var found = sString.match(rePatterns[i]);
        if (found != null && found[0] == sString)
            return i + 1;
    }
    return 0;
}

function AFExtractNums(string) {
    string = String(string);
    if (string.charAt(0) == "." || string.charAt(0) == ",")
        string = "0" + string;
    return string.match(/\d+/g);
}

function AFMakeNumber(string) {
    if (typeof string == "number")
        return string;
    if (typeof string != "string")
        return null;
    var text = string.replace(/-\./, "-0.");
    var nums = AFExtractNums(text);
    if (nums == null)
        return null;
    var joined = nums.join(".");
    if (text.indexOf("-") >= 0)
        joined = "-" + joined;
    var number = Number(joined);
    return isNaN(number) ? null : number;
}

function AFExtractRegExp(rePattern, string) {
    var found = rePattern.exec(string);
    if (found == null)
        return null;
    return [string.substring(0, found.index) + string.substring(found.index + found[0].length),
            found[0]];
}

function AFMakeArrayFromList(string) {
    if (typeof string == "string")
        return string.split(/, ?/);
    return string;
}

function AFMergeChange(event) {
    var value = String(event.value);
    if (event.willCommit)
        return value;
    var prefix = event.selStart >= 0 ? value.substring(0, event.selStart) : "";
    var postfix = event.selEnd >= 0 && event.selEnd <= value.length ?
        value.substring(event.selEnd, value.length) : "";
    return prefix + event.change + postfix;
}

function AFTargetName() {
    return event.target ? event.target.name : "";
}

function isNumber(c) {
    return c >= "0" && c <= "9" && c.length == 1;
}

function isAlphabetic(c) {
    return c.length == 1 && ((c >= "a" && c <= "z") || (c >= "A" && c <= "Z"));
}

function isAlphaNumeric(c) {
    return isNumber(c) || isAlphabetic(c);
}

function isReservedMaskChar(c) {
    return c.length == 1 && "9AOX".indexOf(c) >= 0;
}

function maskSatisfied(c, m) {
    switch (m) {
    case "9":
        return isNumber(c);
    case "A":
        return isAlphabetic(c);
    case "O":
        return isAlphaNumeric(c);
    case "X":
        return true;
    default:
        return c == m;
    }
}

function indexOfNextEssential(mask, from) {
    for (var i = from; i < mask.length; ++i) {
        if (isReservedMaskChar(mask.charAt(i)))
            return i;
    }
    return -1;
}

function AFStringReplace(cString, oRegExp, cReplacement) {
    return String(cString).replace(oRegExp, cReplacement);
}

// A refused entry: the box at commit unless errors are silenced, else the error sound.
function AFRefuse(message) {
    if (event.willCommit && !event.silenceErrors)
        app.alert(message, 0);
    else
        app.beep(0);
    event.rc = false;
}

// Number and percent actions.
function AFNumber_Keystroke(nDec, sepStyle, negStyle, currStyle, strCurrency, bCurrencyPrepend) {
    var value = AFMergeChange(event);
    if (!value)
        return;
    var patterns = sepStyle > 1 ?
        (event.willCommit ? AFNumberCommaSepCommitRegExp : AFNumberCommaSepEntryRegExp) :
        (event.willCommit ? AFNumberDotSepCommitRegExp : AFNumberDotSepEntryRegExp);
    if (!AFExactMatch(patterns, value)) {
        AFRefuse(util.printf(IDS_INVALID_VALUE, AFTargetName()));
        return;
    }
    if (event.willCommit && sepStyle > 1)
        event.value = Number(String(event.value).replace(",", "."));
}

function AFNumber_Format(nDec, sepStyle, negStyle, currStyle, strCurrency, bCurrencyPrepend) {
    var value = AFMakeNumber(event.value);
    if (value == null) {
        event.value = "";
        return;
    }
    var negative = value < 0;
    var parentheses = negative && (negStyle == 2 || negStyle == 3);
    var format = parentheses ? "(" : "";
    if (bCurrencyPrepend)
        format += strCurrency;
    format += "%," + sepStyle + "." + nDec + "f";
    if (!bCurrencyPrepend)
        format += strCurrency;
    if (parentheses)
        format += ")";
    if (negStyle != 0 || bCurrencyPrepend)
        value = Math.abs(value);
    if ((negStyle == 1 || negStyle == 3) && event.target)
        event.target.textColor = negative ? color.red : color.black;
    var text = util.printf(format, value);
    if (negative && bCurrencyPrepend && negStyle == 0)
        text = "-" + text;
    event.value = text;
}

function AFPercent_Format(nDec, sepStyle) {
    var value = AFMakeNumber(event.value);
    if (value == null) {
        event.value = "";
        return;
    }
    event.value = util.printf("%," + sepStyle + "." + nDec + "f", value * 100) + "%";
}

function AFPercent_Keystroke(nDec, sepStyle) {
    AFNumber_Keystroke(nDec, sepStyle, 0, 0, "", true);
}

// Special formats: 0 zip code, 1 zip code + 4, 2 phone number, 3 social security number.
function AFSpecial_Format(psf) {
    var value = String(event.value);
    if (!value)
        return;
    var picture;
    switch (Number(psf)) {
    case 0:
        picture = "99999";
        break;
    case 1:
        picture = "99999-9999";
        break;
    case 2:
        picture = util.printx("9999999999", value).length >= 10 ? "(999) 999-9999" : "999-9999";
        break;
    case 3:
        picture = "999-99-9999";
        break;
    default:
        return;
    }
    event.value = util.printx(picture, value);
}

function AFSpecial_Keystroke(psf) {
    var value = AFMergeChange(event);
    if (!value)
        return;
    var patterns;
    switch (Number(psf)) {
    case 0:
        patterns = event.willCommit ? AFZipCommitRegExp : AFZipEntryRegExp;
        break;
    case 1:
        patterns = event.willCommit ? AFZip4CommitRegExp : AFZip4EntryRegExp;
        break;
    case 2:
        patterns = event.willCommit ? AFPhoneCommitRegExp : AFPhoneEntryRegExp;
        break;
    case 3:
        patterns = event.willCommit ? AFSSNCommitRegExp : AFSSNEntryRegExp;
        break;
    default:
        return;
    }
    if (!AFExactMatch(patterns, value))
        AFRefuse(util.printf(IDS_INVALID_VALUE, AFTargetName()));
}

// Mask characters: 9 a digit, A a letter, O a letter or digit, X any character; every other
// character stands for itself.
function AFSpecial_KeystrokeEx(mask) {
    var value = AFMergeChange(event);
    if (!value || !mask)
        return;
    if (event.willCommit) {
        if (indexOfNextEssential(mask, value.length) >= 0)
            AFRefuse(util.printf(IDS_INVALID_VALUE, AFTargetName()));
        else
            event.value = value + mask.substring(value.length);
        return;
    }
    var changeStart = event.selStart >= 0 ? event.selStart : 0;
    var change = String(event.change);
    for (var i = 0; i < value.length; ++i) {
        var c = value.charAt(i);
        var m = mask.charAt(i);
        if (maskSatisfied(c, m))
            continue;
        var essential = indexOfNextEssential(mask, i);
        if (!isReservedMaskChar(m) && essential >= 0 && maskSatisfied(c, mask.charAt(essential)) &&
            i >= changeStart && i < changeStart + change.length) {
            var literals = mask.substring(i, essential);
            var at = i - changeStart;
            change = change.substring(0, at) + literals + change.substring(at);
            value = value.substring(0, i) + literals + value.substring(i);
            i = essential;
            continue;
        }
        AFRefuse(util.printf(IDS_INVALID_VALUE, AFTargetName()));
        return;
    }
    event.change = change;
}

// Validation and calculation.
function AFRange_Validate(bGreaterThan, nGreaterThan, bLessThan, nLessThan) {
    if (event.value === "" || event.value == null)
        return;
    var value = AFMakeNumber(event.value);
    if (value == null)
        value = Number(event.value);
    var message = "";
    if (bGreaterThan && bLessThan) {
        if (value < nGreaterThan || value > nLessThan)
            message = util.printf(IDS_GT_AND_LT, nGreaterThan, nLessThan);
    } else if (bGreaterThan) {
        if (value < nGreaterThan)
            message = util.printf(IDS_GREATER_THAN, nGreaterThan);
    } else if (bLessThan) {
        if (value > nLessThan)
            message = util.printf(IDS_LESS_THAN, nLessThan);
    }
    if (message) {
        if (!event.silenceErrors)
            app.alert(message, 0);
        event.rc = false;
    }
}

function AFSimpleInit(cFunction) {
    return cFunction == "PRD" ? 1 : 0;
}

function AFSimple(cFunction, nValue1, nValue2) {
    switch (cFunction) {
    case "AVG":
    case "SUM":
        return nValue1 + nValue2;
    case "PRD":
        return nValue1 * nValue2;
    case "MIN":
        return Math.min(nValue1, nValue2);
    case "MAX":
        return Math.max(nValue1, nValue2);
    }
    return nValue1;
}

function AFSimple_Calculate(cFunction, cFields) {
    var result = AFSimpleInit(cFunction);
    var count = 0;
    var names = AFMakeArrayFromList(cFields);
    for (var i = 0; i < names.length; ++i) {
        var field = this.getField(names[i]);
        var entries = field ? field.getArray() : null;
        if (!entries)
            continue;
        for (var j = 0; j < entries.length; ++j) {
            var value = AFMakeNumber(entries[j].value);
            if (value == null)
                value = 0;
            if (count == 0 && (cFunction == "MIN" || cFunction == "MAX"))
                result = value;
            else
                result = AFSimple(cFunction, result, value);
            ++count;
        }
    }
    if (cFunction == "AVG" && count > 0)
        result /= count;
    if (cFunction == "AVG" || cFunction == "SUM" || cFunction == "PRD")
        result = Number(result.toFixed(6));
    event.value = result;
}

// Signatures.
function AFSignatureLock(doc, cOperation, cFields, bLock) {
    var i, j, entries;
    if (cOperation != "THESE") {
        var count = Number(doc.numFields);
        for (i = 0; i < count; ++i) {
            var all = doc.getField(doc.getNthFieldName(i));
            if (all)
                all.readonly = bLock;
        }
    }
    if (cOperation == "EXCEPT")
        bLock = !bLock;
    if (cOperation == "THESE" || (cOperation == "EXCEPT" && !bLock)) {
        var names = AFMakeArrayFromList(cFields);
        for (i = 0; i < names.length; ++i) {
            var field = doc.getField(names[i]);
            entries = field ? field.getArray() : null;
            for (j = 0; entries && j < entries.length; ++j)
                entries[j].readonly = bLock;
        }
    }
}

function AFSignature_Format(cOperation, cFields) {
    AFSignatureLock(this, cOperation, cFields, event.value != "");
}

// Dates and times. Old date formats by number, then time formats by number.
var AFDateFormats = ["m/d", "m/d/yy", "mm/dd/yy", "mm/yy", "d-mmm", "d-mmm-yy", "dd-mmm-yy",
    "yy-mm-dd", "mmm-yy", "mmmm-yy", "mmm d, yyyy", "mmmm d, yyyy", "m/d/yy h:MM tt",
    "m/d/yy HH:MM"];
var AFTimeFormats = ["HH:MM", "h:MM tt", "HH:MM:ss", "h:MM:ss tt"];

function AFDateHorizon(nYear) {
    if (nYear < 0 || nYear >= 100)
        return nYear;
    return nYear >= 50 ? 1900 + nYear : 2000 + nYear;
}

function AFDateFromYMD(nYear, nMonth, nDate) {
    var date = new Date(2000, 0, 1, 12, 0, 0);
    date.setFullYear(nYear, nMonth - 1, nDate);
    if (date.getFullYear() != nYear || date.getMonth() != nMonth - 1 || date.getDate() != nDate)
        return null;
    return date;
}

function AFGetMonthIndex(string) {
    var found = new RegExp(AFLiteralPattern(string) + "\\s+(\\d+)", "i").exec(IDS_MONTH_INFO);
    return found ? Number(found[1]) : 0;
}

function AFMatchMonth(string) {
    for (var i = 0; i < AFMonthsRegExp.length; ++i) {
        if (AFMonthsRegExp[i].test(string))
            return AFGetMonthIndex(AFMonthNames[i]);
    }
    return 0;
}

function AFGetMonthString(index) {
    var pairs = /([^\s\d]+)\s+(\d+)/g;
    var found;
    while ((found = pairs.exec(IDS_MONTH_INFO)) != null) {
        if (Number(found[2]) == index)
            return found[1];
    }
    return IDS_INVALID_MONTH;
}

function AFParseTime(string, date) {
    if (!date)
        date = new Date();
    if (!string)
        return date;
    string = String(string);
    var whole = AFTimeGarbageRegExp.exec(string);
    if (whole == null || whole[0].replace(/\s+$/, "") != string.replace(/^\s+|\s+$/g, ""))
        return null;
    var nums = string.match(/\d+/g);
    if (nums == null || nums.length < 2 || nums.length > 3)
        return null;
    var hours = Number(nums[0]);
    var minutes = Number(nums[1]);
    var seconds = nums.length > 2 ? Number(nums[2]) : 0;
    if (AFPMRegExp.test(string) && hours < 12)
        hours += 12;
    else if (AFAMRegExp.test(string) && hours >= 12)
        hours -= 12;
    date.setHours(hours, minutes, seconds, 0);
    if (date.getHours() != hours || date.getMinutes() != minutes || date.getSeconds() != seconds)
        return null;
    return date;
}

function AFExtractTime(string) {
    string = String(string);
    var pm = AFPMRegExp.exec(string);
    var rest = string.replace(AFPMRegExp, "").replace(AFAMRegExp, "");
    var time = AFTimeLongRegExp.exec(rest) || AFTimeShortRegExp.exec(rest);
    if (time == null)
        return null;
    return time[0] + (pm ? " " + pm[0] : "");
}

// The format's letters without the escaped ones ("\" escapes the next character).
function AFFormatLetters(cFormat) {
    var letters = "";
    for (var i = 0; i < cFormat.length; ++i) {
        var c = cFormat.charAt(i);
        if (c == "\\") {
            ++i;
            letters += " ";
            continue;
        }
        letters += c;
    }
    return letters;
}

function AFParseDateYCount(cFormat) {
    var letters = AFFormatLetters(String(cFormat));
    var count = 0;
    for (var i = 0; i < letters.length; ++i) {
        if (letters.charAt(i) == "y")
            ++count;
    }
    return count;
}

function AFParseDateOrder(cFormat) {
    var letters = AFFormatLetters(String(cFormat));
    var order = "";
    for (var i = 0; i < letters.length; ++i) {
        var c = letters.charAt(i);
        if (c == "j")
            c = "y";
        if ((c == "m" || c == "d" || c == "y") && order.indexOf(c) < 0)
            order += c;
    }
    var all = "mdy";
    for (var j = 0; j < all.length; ++j) {
        if (order.indexOf(all.charAt(j)) < 0)
            order += all.charAt(j);
    }
    return order;
}

// A year as typed: with four year letters a short year fails; two-digit years by the horizon.
function AFTakeYear(nYear, nYCount) {
    if (nYCount > 2 && nYear < 100)
        return null;
    if (nYear > 9999)
        return null;
    return AFDateHorizon(nYear);
}

function AFParseDateEx(cString, cFormat) {
    var today = new Date();
    if (!cString) {
        today.setHours(12, 0, 0, 0);
        return today;
    }
    cString = String(cString);
    cFormat = String(cFormat);
    var yCount = AFParseDateYCount(cFormat);
    var order = AFParseDateOrder(cFormat);
    var time = AFExtractTime(cString);
    var text = cString;
    if (time != null) {
        text = text.replace(AFPMRegExp, "").replace(AFAMRegExp, "");
        var clock = AFTimeLongRegExp.exec(text) || AFTimeShortRegExp.exec(text);
        if (clock)
            text = text.replace(clock[0], "");
    }
    var nums = text.match(/\d+/g) || [];
    var month = AFMatchMonth(text);
    var year = today.getFullYear();
    var monthNumber = 0;
    var day = 1;
    var position = function (letter, among) {
        var sorted = "";
        for (var i = 0; i < order.length; ++i) {
            if (among.indexOf(order.charAt(i)) >= 0)
                sorted += order.charAt(i);
        }
        return sorted.indexOf(letter);
    };
    if (nums.length >= 3) {
        year = AFTakeYear(Number(nums[order.indexOf("y")]), yCount);
        monthNumber = Number(nums[order.indexOf("m")]);
        day = Number(nums[order.indexOf("d")]);
    } else if (nums.length == 2 && month) {
        year = AFTakeYear(Number(nums[position("y", "yd")]), yCount);
        monthNumber = month;
        day = Number(nums[position("d", "yd")]);
    } else if (nums.length == 2) {
        if (order.indexOf("y") < order.indexOf("d")) {
            year = AFTakeYear(Number(nums[position("y", "ym")]), yCount);
            monthNumber = Number(nums[position("m", "ym")]);
        } else {
            day = Number(nums[position("d", "dm")]);
            monthNumber = Number(nums[position("m", "dm")]);
        }
    } else if (nums.length == 1 && month) {
        monthNumber = month;
        if (order.indexOf("y") < order.indexOf("d"))
            year = AFTakeYear(Number(nums[0]), yCount);
        else
            day = Number(nums[0]);
    } else if (nums.length == 1) {
        if (text.replace(/^\s+|\s+$/g, "").length != cFormat.length)
            return null;
        var digits = text.replace(/^\s+|\s+$/g, "");
        var years = "", months = "", days = "";
        for (var k = 0; k < cFormat.length; ++k) {
            var letter = cFormat.charAt(k);
            if (letter == "y" || letter == "j")
                years += digits.charAt(k);
            else if (letter == "m")
                months += digits.charAt(k);
            else if (letter == "d")
                days += digits.charAt(k);
        }
        if (years)
            year = AFTakeYear(Number(years), yCount);
        monthNumber = months ? Number(months) : 0;
        day = days ? Number(days) : 1;
        if (day == 0)
            day = 1;
    } else {
        return null;
    }
    if (year == null)
        return null;
    var date = AFDateFromYMD(year, monthNumber, day);
    if (date == null)
        return null;
    if (time != null)
        date = AFParseTime(time, date);
    return date;
}

// The older parser: each entry names, by the letters m, d and y, which number is which
// ("mdy": month, day, year) for three numbers, two numbers, a month name with numbers and a
// month with a year.
function AFParseDate(string, longEntry, shortEntry, wordMonthEntry, monthYearEntry) {
    string = String(string);
    var nums = string.match(/\d+/g) || [];
    var month = AFMatchMonth(string);
    var today = new Date();
    var year = today.getFullYear(), monthNumber = 0, day = 1;
    var pick = function (entry, letter) {
        var at = String(entry).indexOf(letter);
        return at >= 0 && at < nums.length ? Number(nums[at]) : null;
    };
    if (month && nums.length >= 2) {
        monthNumber = month;
        day = pick(wordMonthEntry, "d");
        year = AFDateHorizon(pick(wordMonthEntry, "y"));
    } else if (month && nums.length == 1) {
        monthNumber = month;
        year = AFDateHorizon(Number(nums[0]));
    } else if (nums.length >= 3) {
        monthNumber = pick(longEntry, "m");
        day = pick(longEntry, "d");
        year = AFDateHorizon(pick(longEntry, "y"));
    } else if (nums.length == 2) {
        var entry = String(monthYearEntry).indexOf("y") >= 0 && String(shortEntry).indexOf("y") < 0 &&
            Number(nums[1]) > 31 ? monthYearEntry : shortEntry;
        monthNumber = pick(entry, "m");
        var pickedDay = pick(entry, "d");
        var pickedYear = pick(entry, "y");
        if (pickedDay != null)
            day = pickedDay;
        if (pickedYear != null)
            year = AFDateHorizon(pickedYear);
    } else {
        return null;
    }
    if (monthNumber == null || day == null || year == null)
        return null;
    return AFDateFromYMD(year, monthNumber, day);
}

function AFParseDateWithPDF(value, pdf) {
    return AFParseDateEx(value, AFDateFormats[pdf]);
}

function AFDate_FormatEx(cFormat) {
    if (!event.value)
        return;
    var date = AFParseDateEx(event.value, cFormat);
    if (date == null) {
        event.value = "";
        app.alert("Invalid date. Field should match format [" + cFormat + "]");
        return;
    }
    event.value = dateFormat(date, cFormat);
}

function AFDate_KeystrokeEx(cFormat) {
    if (!event.willCommit)
        return;
    var value = AFMergeChange(event);
    if (value && AFParseDateEx(value, cFormat) == null) {
        if (!event.silenceErrors)
            app.alert(util.printf(IDS_INVALID_DATE, AFTargetName(), cFormat));
        else
            app.beep(0);
        event.rc = false;
    }
}

function AFDate_Format(pdf) {
    AFDate_FormatEx(AFDateFormats[pdf]);
}

function AFDate_Keystroke(pdf) {
    AFDate_KeystrokeEx(AFDateFormats[pdf]);
}

function AFTime_FormatEx(cFormat) {
    if (!event.value)
        return;
    var time = AFParseTime(event.value, null);
    if (time == null) {
        event.value = "";
        app.alert("Invalid time. Field should match format [" + cFormat + "]");
        return;
    }
    event.value = dateFormat(time, cFormat);
}

function AFTime_Format(ptf) {
    AFTime_FormatEx(AFTimeFormats[ptf]);
}

function AFTime_Keystroke(ptf) {
    if (!event.willCommit)
        return;
    if (AFParseTime(event.value, null) == null) {
        if (!event.silenceErrors)
            app.alert(util.printf(IDS_INVALID_VALUE, AFTargetName()));
        else
            app.beep(0);
        event.rc = false;
    }
}

// The date mask formatter: dateFormat(date, mask, utc).
var dateFormat = function (date, mask, utc) {
    if (arguments.length == 1 && typeof date == "string" && !/\d/.test(date)) {
        mask = date;
        date = undefined;
    }
    date = date === undefined ? new Date() : new Date(date);
    if (isNaN(date.getTime()))
        throw new SyntaxError("invalid date");
    mask = String(dateFormat.masks[mask] || mask || dateFormat.masks["default"]);
    if (mask.slice(0, 4) == "UTC:") {
        mask = mask.slice(4);
        utc = true;
    }
    var get = function (name) {
        return date[(utc ? "getUTC" : "get") + name]();
    };
    var pad = function (value, length) {
        var text = String(value);
        while (text.length < length)
            text = "0" + text;
        return text;
    };
    var d = get("Date"), D = get("Day"), m = get("Month"), y = get("FullYear");
    var H = get("Hours"), M = get("Minutes"), s = get("Seconds"), L = get("Milliseconds");
    var offset = utc ? 0 : date.getTimezoneOffset();
    var zone = function () {
        if (utc)
            return "UTC";
        var named = /\(([^)]+)\)/.exec(String(date));
        if (named == null)
            return "";
        var words = named[1].split(" ");
        if (words.length == 1)
            return words[0];
        var initials = "";
        for (var i = 0; i < words.length; ++i)
            initials += words[i].charAt(0).toUpperCase();
        return initials;
    };
    var values = {
        d: d, dd: pad(d, 2), ddd: dateFormat.i18n.dayNames[D],
        dddd: dateFormat.i18n.dayNames[D + 7],
        m: m + 1, mm: pad(m + 1, 2), mmm: dateFormat.i18n.monthNames[m],
        mmmm: dateFormat.i18n.monthNames[m + 12],
        yy: String(y).slice(2), yyyy: y,
        h: H % 12 || 12, hh: pad(H % 12 || 12, 2), H: H, HH: pad(H, 2),
        M: M, MM: pad(M, 2), s: s, ss: pad(s, 2),
        l: pad(L, 3), L: pad(L > 99 ? Math.round(L / 10) : L, 2),
        t: H < 12 ? "a" : "p", tt: H < 12 ? "am" : "pm",
        T: H < 12 ? "A" : "P", TT: H < 12 ? "AM" : "PM",
        o: (offset > 0 ? "-" : "+") +
           pad(Math.floor(Math.abs(offset) / 60) * 100 + Math.abs(offset) % 60, 4),
        S: ["th", "st", "nd", "rd"][d % 10 > 3 ? 0 : ((d % 100 - d % 10 != 10) ? 1 : 0) * (d % 10)]
    };
    // The longest run of one letter that is a token, quoted text as it stands.
    var most = {d: 4, m: 4, y: 4, h: 2, H: 2, M: 2, s: 2, t: 2, T: 2, l: 1, L: 1, o: 1, S: 1, Z: 1};
    var result = "";
    for (var i = 0; i < mask.length;) {
        var c = mask.charAt(i);
        if (c == "'" || c == "\"") {
            var end = mask.indexOf(c, i + 1);
            if (end < 0)
                end = mask.length;
            result += mask.substring(i + 1, end);
            i = end + 1;
            continue;
        }
        if (!most.hasOwnProperty(c)) {
            result += c;
            ++i;
            continue;
        }
        var run = 1;
        while (run < most[c] && mask.charAt(i + run) == c)
            ++run;
        var token = mask.substr(i, run);
        if (c == "y" && run != 2 && run != 4) {
            token = run > 2 ? "yy" : "";
            run = token.length;
            if (run == 0) {
                result += c;
                ++i;
                continue;
            }
        }
        result += c == "Z" ? zone() : values[token];
        i += run;
    }
    return result;
};

dateFormat.masks = {
    "default": "ddd mmm dd yyyy HH:MM:ss",
    shortDate: "m/d/yy",
    mediumDate: "mmm d, yyyy",
    longDate: "mmmm d, yyyy",
    fullDate: "dddd, mmmm d, yyyy",
    shortTime: "h:MM TT",
    mediumTime: "h:MM:ss TT",
    longTime: "h:MM:ss TT Z",
    isoDate: "yyyy-mm-dd",
    isoTime: "HH:MM:ss",
    isoDateTime: "yyyy-mm-dd'T'HH:MM:ss",
    isoUtcDateTime: "UTC:yyyy-mm-dd'T'HH:MM:ss'Z'"
};

dateFormat.i18n = {
    dayNames: ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sunday", "Monday", "Tuesday",
               "Wednesday", "Thursday", "Friday", "Saturday"],
    monthNames: ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
                 "Dec", "January", "February", "March", "April", "May", "June", "July", "August",
                 "September", "October", "November", "December"]
};

// Search helpers. No outside service is built in: the addresses are empty.
var AFSearchAddress = "";
var AFSearchAddressJapan = "";
var AFDictionaryAddress = "";

function SearchBuildURL(query, mode, country) {
    var kinds = ["&as_epq=", "&as_q=", "&as_oq="];
    if (!(mode >= 0 && mode <= 2))
        return "";
    var languages = {ENU: "en", DEU: "de", FRA: "fr", ITA: "it", NLD: "nl", ESP: "es", SVE: "sv",
                     JPN: "ja", KOR: "ko", CHT: "zh-TW", CHS: "zh-CN", PTB: "pt", DAN: "da",
                     SUO: "fi", NOR: "no", ARA: "ar", HEB: "iw"};
    var language = languages.hasOwnProperty(country) ? languages[country] : "en";
    return (country == "JPN" ? AFSearchAddressJapan : AFSearchAddress) + kinds[Math.floor(mode)] +
        String(query).replace(/ /g, "+") + "&ie=UTF-8&oe=UTF-8&hl=" + language +
        "&lr=&safe=images&as_filetype=pdf";
}

function LookUpWordEnable(country) {
    return country == "ENU";
}

function LookUpWordDefinitionURL(cWord, country) {
    if (country != "ENU")
        return "";
    return AFDictionaryAddress + String(cWord).replace(/ /g, "+");
}
