// The program as a person uses it: the real scrivora on a desk of its own,
// driven by keys and clicks, judged by the files on disk, the window titles,
// the screen and the state hook. Each row is one journey: its steps, then
// what must hold. How to write one: DEVELOPERS.md.

#include "Journey.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <iostream>

namespace
{

// The sentences: Journey.cpp, TJourneyRun::Run. Files of the working folder:
// GPL-3, Apache-2.0, BSD (licence texts), stdio.h (a C header), utf16.txt
// (the BSD licence in UTF-16 with its mark), latin1.txt (a German line in
// Latin-1) and the folder afolder.
const TJourney CJourneys[] = {
    // Opening and looking.
    {"OpenTheLicenceFromTheCommandLine",
     {"start GPL-3"},
     {"title has GPL-3", "tabs GPL-3", "screen painted", "quiet 3"}},
    {"OpenTheHeaderFromTheCommandLine",
     {"start stdio.h"},
     {"title has stdio.h", "tabs stdio.h", "screen painted", "quiet 3"}},
    {"OpenTheUtf16FileFromTheCommandLine",
     {"start utf16.txt"},
     {"title has utf16.txt", "tabs utf16.txt", "state editor.lines is 27"}},
    {"TheStatusBarNamesAFileWithoutMarkAsUTF8WithoutBOM",
     {"setting Options StatusBarShowEncoding True", "start BSD"},
     {"state statusPanels.7.text is Unicode (UTF-8 without BOM)", "screen painted"}},
    {"WithReverseNamingTheStatusBarNamesAFileWithoutMarkAsUTF8",
     {"setting Options StatusBarShowEncoding True", "setting Options UseReverseUTF8Naming True", "start BSD"},
     {"state statusPanels.7.text is Unicode (UTF-8)", "screen painted"}},
    {"AFolderOnTheCommandLineIsReportedAsAFolder",
     {"launch afolder", "asks is a folder", "key Return"},
     {"up", "title has Scrivora"}},

    // Typing and saving.
    {"TypedTextIsSavedAfterTheLicence",
     {"start GPL-3", "click text", "key ctrl+End", "type Typed words", "action ActionFileSave is enabled",
      "key ctrl+s"},
     {"file GPL-3 is GPL-3 + \"Typed words\"", "action ActionFileSave is disabled", "tabs GPL-3"}},
    {"TypedTextIsSavedAfterTheHeader",
     {"start stdio.h", "click text", "key ctrl+End", "type /* typed */", "key ctrl+s"},
     {"file stdio.h is stdio.h + \"/* typed */\"", "action ActionFileSave is disabled"}},
    {"TypedTextIsSavedInUtf16",
     {"start utf16.txt", "click text", "key ctrl+End", "type Typed in UTF-16", "key ctrl+s"},
     {"file utf16.txt is utf16.txt + \"Typed in UTF-16\""}},
    {"ACharacterTheFileCannotHoldAsksAndIsSavedAsUtf8",
     {"start latin1.txt", "click text", "key ctrl+End", "type 中", "key ctrl+s", "asks cannot hold", "key Return"},
     {"file latin1.txt is \"Grüße aus Köln\\n中\"", "state columns.0.tabs.0.modified is false"},
     "a way to type a character outside the keyboard map: xdotool's remapped key does not reach the window"},
    {"UndoAndSaveGiveTheOriginalBytesBack",
     {"start GPL-3", "click text", "key ctrl+End", "type x", "key ctrl+s", "file GPL-3 is GPL-3 + x", "key ctrl+z",
      "action ActionFileSave is enabled", "key ctrl+s"},
     {"file GPL-3 unchanged", "action ActionFileSave is disabled"}},
    {"SaveIsEnabledExactlyWhileTheDocumentIsModified",
     {"start stdio.h", "button ActionFileSave is disabled", "click text", "type x",
      "state columns.0.tabs.0.modified is true", "button ActionFileSave is enabled",
      "button ActionFileSaveAll is enabled", "action ActionFilePrint is as-available",
      "action ActionFileHTMLExport is as-available", "key ctrl+s", "button ActionFileSave is disabled",
      "button ActionFileSaveAll is disabled", "key ctrl+z", "button ActionFileSave is enabled", "key ctrl+s"},
     {"button ActionFileSave is disabled", "file stdio.h unchanged"}},
    {"ANewDocumentFromTheMenuBarIsSavedUnderTheNameGiven",
     {"start GPL-3", "click button ActionFileNew", "tabs GPL-3 Untitled1", "type A new document", "key ctrl+s",
      "dialog Save As", "key ctrl+a", "type $WORK/new.txt", "key Return"},
     {"file new.txt is \"A new document\"", "title has new.txt", "tabs GPL-3 new.txt"}},
    {"FindAWordAndTheCaretLandsOnIt",
     {"start GPL-3", "click text", "key ctrl+Home", "key ctrl+f", "type Preamble", "key Return"},
     {"caret 8:37", "state editor.selection is [7,29,7,37]", "state columns.0.tabs.0.modified is false"}},
    {"ReplaceAllInTheReplaceDialogIsOneUndoStep",
     {"setting ReplaceOptions PromptOnReplace False", "setting ReplaceOptions CaseSensitive True", "start GPL-3",
      "click text", "key ctrl+r", "dialog Replace - Normal search", "type License", "key Tab Tab Tab Tab",
      "type Licence", "key ctrl+alt+Return", "key Escape", "title has GPL-3", "state columns.0.tabs.0.modified is true",
      "key ctrl+z"},
     {"state columns.0.tabs.0.modified is false", "file GPL-3 unchanged"}},
    {"ACommandFileFindsTheSecondMatchThroughTheSearchBar",
     {"write words.txt alpha beta alpha gamma alpha", "start words.txt", "click text", "key ctrl+Home",
      "write find.cf SelectionWord | FileToggleSearch | FindNext", "second -rcf find.cf", "second exit 0"},
     {"state editor.search.visible is true", "state editor.search.label is 2 of 3 matches found",
      "state editor.selection is [0,12,0,17]"}},
    {"TheSearchBarFindsForwardAndBackAndEscapeClosesIt",
     {"write words.txt alpha beta alpha gamma alpha", "start words.txt", "click text", "key ctrl+Home", "key ctrl+f",
      "state editor.search.label is 1 of 3 matches found", "key Return", "key F3",
      "state editor.search.label is 2 of 3 matches found", "key F3",
      "state editor.search.label is 3 of 3 matches found", "key shift+F3", "key shift+F3",
      "state editor.search.label is 2 of 3 matches found", "state editor.selection is [0,12,0,17]", "key ctrl+f",
      "key Escape"},
     {"state editor.search.visible is false", "state editor.selection is []"}},

    // Editing commands: the shortcuts, the dialogs they ask in, and a command file.
    {"ACommandFileSelectsCopiesAndPastesInTheActiveTab",
     {"start GPL-3", "click text",
      "write moves.cf MoveCaretY(3) | MoveCaretX(5) | SelectionLineEnd | ClipboardCopy | MoveCaretBottom | "
      "ClipboardPaste | \"InsertText(\\\"<<\\\")\"",
      "second -rcf moves.cf", "second exit 0"},
     {"text ends with yright (C) 2007 Free Software Foundation, Inc. <https://fsf.org/><<",
      "state columns.0.tabs.0.modified is true", "tabs GPL-3~"}},
    {"ACommandFileShowsTheBookmarkListRightOfTheEditor",
     {"start GPL-3", "click text", "write list.cf ToggleBookmarkList", "second -rcf list.cf", "second exit 0"},
     {"state editor.bookmarkList.visible is true", "state editor.bookmarkList.align is right",
      "state editor.bookmarkList.filters is true", "state editor.bookmarkList.rows is []",
      "state editor.bookmarkList.editorMargins is [0,0]"}},
    {"TheViewPagesBookmarkListButtonShowsAndHidesTheList",
     {"start GPL-3", "click text", "click menu-tab View", "click button ActionViewBookmarkList",
      "state editor.bookmarkList.visible is true", "click button ActionViewBookmarkList"},
     {"state editor.bookmarkList.visible is false", "state editor.bookmarkList.editorMargins is [0,0]"}},
    {"TheBookmarkListShowsTheLinesACommandFileMarked",
     {"start GPL-3", "click text",
      "write marks.cf MoveCaretY(3) | ToggleBookmark(1) | MoveCaretY(40) | ToggleBookmark(2) | ToggleBookmarkList",
      "second -rcf marks.cf", "second exit 0"},
     {"state editor.bookmarkList.visible is true", "state editor.bookmarkList.rows.0.0 is 4",
      "state editor.bookmarkList.rows.0.2 is Copyright (C) 2007 Free Software Foundation, Inc. <https://fsf.org/>",
      "state editor.bookmarkList.rows.1.0 is 41",
      "state editor.bookmarkList.rows.1.2 is (1) assert copyright on the software, and (2) offer you this License"}},
    {"TheFirstLineCopiedAndPastedByShortcutsIsSavedAtTheEnd",
     {"start BSD", "click text", "key ctrl+Home shift+End ctrl+c ctrl+End ctrl+v", "key ctrl+s"},
     {"file BSD is BSD + \"Copyright (c) The Regents of the University of California.\"",
      "action ActionFileSave is disabled"}},
    {"SelectAllAndTypingReplacesTheWholeText",
     {"start BSD", "click text", "key ctrl+a", "type x", "key ctrl+s"},
     {"file BSD is x", "tabs BSD"}},
    {"ATagAskedForByCtrlTIsInsertedWithTheCaretBetweenItsHalves",
     {"start BSD", "click text", "key ctrl+End", "key ctrl+t", "dialog Insert HTML/XML Tags", "type b", "key Return",
      "type bold"},
     {"text ends with <b>bold</b>", "tabs BSD~"}},
    {"TheColourOfTheWordAtTheCaretIsOfferedAndInsertedInCapitals",
     {"start BSD", "click text", "key ctrl+End", "type #ff8000", "key shift+alt+c", "dialog Select Color",
      "key Return"},
     {"text ends with #FF8000", "state editor.selection is []"}},
    {"ACommandFileSortsDedupsUppercasesBookmarksAndLocksTheTab",
     {"write lines.txt b | a | b | c", "start lines.txt", "click text",
      "write lines.cf SortAsc | DeleteDuplicateLines | SelectAll | ToggleCase(Upper) | MoveCaretY(1) | "
      "ToggleBookmark(3) | "
      "MoveCaretTop | GoToBookmark(3) | FileToggleReadOnly",
      "second -rcf lines.cf", "second exit 0"},
     {"state editor.readOnly is true", "text ends with A\nB\nC\n", "state editor.bookmarks.0.0 is 2",
      "state editor.bookmarks.0.1 is 1", "caret 2:1", "action ActionFileReadOnly is enabled"}},
    {"F6MarksTheMisspeltWordsAndGoesToTheFirst",
     {"setting Options SpellCheckDictionary en_US", "write spell.txt good words | and teh others", "start spell.txt",
      "click text", "key ctrl+Home", "key F6"},
     {"caret 2:8", "state actions.ActionSearchSpellCheck.checked is true",
      "action ActionSearchSpellCheckNextError is enabled"}},
    {"CtrlGAsksForALineAndGoesThere",
     {"start BSD", "click text", "key ctrl+g", "dialog Go to line", "key ctrl+a", "type 20", "key Return"},
     {"caret 20:1"}},

    // Closing.
    {"TheCloseButtonOfAModifiedTabAsksAndNoKeepsTheFile",
     {"start GPL-3 stdio.h", "tabs GPL-3 stdio.h", "click text", "type x", "click close 1", "asks Save changes?",
      "key alt+n"},
     {"tabs GPL-3", "file stdio.h unchanged"}},
    {"CtrlF4OnAModifiedTabAsksAndNoKeepsTheFile",
     {"start BSD", "click text", "type x", "key ctrl+F4", "asks Save changes?", "key alt+n"},
     {"tabs", "file BSD unchanged"}},
    {"TheNewTabPageHasNoCloseButton",
     {"start BSD"},
     {"state tabBars.0.tabs.1.caption is +", "state tabBars.0.tabs.1.close is (none)",
      "state tabBars.0.tabs.0.close.2 is 20"}},
    {"AMiddleClickClosesTheTabUnderTheMouseButNotTheNewTabPage",
     {"setting Options DocCloseTabByMiddleClick True", "start GPL-3 BSD", "tabs GPL-3 BSD", "middle-click tab 0",
      "tabs BSD", "middle-click new-tab"},
     {"tabs BSD", "quiet 3"}},
    {"ADoubleClickClosesTheTab",
     {"setting Options DocCloseTabByDblClick True", "start GPL-3 BSD", "tabs GPL-3 BSD", "double-click tab 0"},
     {"tabs BSD", "quiet 3"}},
    {"ClosingTheWindowCancelKeepsItRunningAndYesSaves",
     {"setting Options HotExit False", "start Apache-2.0", "click text", "key ctrl+End", "type x", "close",
      "asks Apache-2.0", "key Escape", "running", "file Apache-2.0 unchanged", "close", "asks Apache-2.0", "key alt+y"},
     {"ended", "file Apache-2.0 is Apache-2.0 + x"}},

    // Tabs dragged, and selected by a right click.
    {"ATabIsDraggedToAnotherPlaceInItsColumn",
     {"start GPL-3 BSD Apache-2.0", "tabs GPL-3 BSD Apache-2.0", "drag tab 0 to tab 2"},
     {"tabs BSD Apache-2.0 GPL-3", "state tabBars.0.tabs.3.caption is +"}},
    {"ADocumentTabIsDraggedIntoTheOtherColumnAndSavedFromThere",
     {"setting Options Layout 1", "start GPL-3 BSD", "tabs GPL-3 BSD", "drag tab 0 to column 2",
      "state activeColumn is 2", "state columns.0.tabs.0.caption is BSD", "type x", "key ctrl+s"},
     {"file GPL-3 is x + GPL-3", "state columns.1.tabs.0.modified is false", "state tabBars.1.tabs.2.caption is +"}},
    {"ARightClickBringsTheTabToTheFrontBeforeItsMenu",
     {"start GPL-3 BSD", "state columns.0.activeTab is 1", "right-click tab 0", "menu shown"},
     {"state columns.0.activeTab is 0"}},
    {"WithoutRightClickSelectTheMenuIsTheActiveTabs",
     {"setting Options DocRightClickSelect False", "start GPL-3 BSD", "state columns.0.activeTab is 1",
      "right-click tab 0", "menu shown"},
     {"state columns.0.activeTab is 1"}},

    // Context menus, pickers.
    {"TheTabsMenuOffersTheFileActionsAndHoldsThePollWhileOpen",
     {"start GPL-3", "right-click tab 0", "menu shown", "state timerActive is false", "click item Read only"},
     {"state timerActive is true", "state actions.ActionFileReadOnly.checked is true",
      "state editor.readOnly is true"}},
    {"ARightClickOnAMisspeltWordOffersTheDictionarysWordsAndUndoTakesItBack",
     {"setting Options SpellCheckDictionary en_US", "setting Options SpellCheckActive True",
      "write spell.txt teh words", "start spell.txt", "click text", "key ctrl+Home", "right-click caret", "menu shown",
      "click item the", "text ends with the words\n", "key ctrl+z"},
     {"text ends with teh words\n"}},
    {"TheTextsMenuShowsTheSuggestionsAboveTheEditingItems",
     {"setting Options SpellCheckDictionary en_US", "setting Options SpellCheckActive True",
      "write spell.txt teh words", "start spell.txt", "click text", "key ctrl+Home", "right-click caret"},
     {"menu shown", "action ActionEditUndo is shown"}},
    {"AltF12ListsTheOpenFilesAndBringsTheChosenOneToTheFront",
     {"start GPL-3 BSD", "state columns.0.activeTab is 1", "key alt+F12", "state windows.0.name is PopupFilesDialog",
      "key Down", "key Return"},
     {"state columns.0.activeTab is 0", "title has GPL-3"}},
    {"AltF9OpensTheEncodingsAndAnotherOneAsksToReload",
     {"start BSD", "key alt+F9", "state windows.0.name is PopupEncodingDialog", "key End", "key Return",
      "asks Reopen file with", "key alt+n"},
     {"state columns.0.tabs.0.codePage is 1252", "state columns.0.tabs.0.modified is true", "file BSD unchanged"}},

    // A second start and a restart.
    {"ASecondStartHandsItsFileToTheFirstWindow",
     {"start GPL-3", "second Apache-2.0", "second exit 0"},
     {"tabs GPL-3 Apache-2.0", "title has Apache-2.0"}},
    {"ACommandFileHandedToTheRunningWindowReportsItsErrorsToTheSecondStart",
     {"start BSD", "second -rcf nosuch.cf", "second exit nonzero", "second says does not exist", "second -rcf BSD",
      "second exit nonzero", "second says Unknown command: All rights reserved."},
     {"running", "tabs BSD"}},
    {"ARestartShowsTheSameTabsWithTheCaretWhereItWas",
     {"start GPL-3 stdio.h", "click tab 0", "click text", "key ctrl+Home Down Down Down Right Right Right", "caret 4:4",
      "close", "ended", "start"},
     {"tabs GPL-3 stdio.h", "title has GPL-3", "caret 4:4"}},
    {"TheChangedFilesQuestionComesOnlyForARealChange",
     {"start stdio.h", "quiet 3", "outside stdio.h appends /* changed */", "asks stdio.h", "key Escape"},
     {"running"}},

    // Menus and panels.
    {"EveryMenuBarTabOpensItsPage",
     {"start BSD", "click menu-tab Edit", "menu-page Edit", "click menu-tab Search", "menu-page Search",
      "click menu-tab View", "menu-page View", "click menu-tab Tools", "menu-page Tools", "click menu-tab Help",
      "menu-page Help", "click menu-tab File", "menu-page File"},
     {"button ActionFileNew is enabled"}},
    {"TheMenuButtonOpensItsMenu", {"start BSD", "click name TitleBarItem1"}, {"menu shown"}},
    {"TheEncodingPickerDropsFromTheTitleRowAndSetsTheNextEncoding",
     {"start BSD", "state columns.0.tabs.0.encoding is \"Unicode (UTF-8 without BOM)\"", "click name TitleBarItem8",
      "key Down", "key Return", "asks Reopen file with", "key alt+n"},
     {"state columns.0.tabs.0.encoding is \"Unicode (UTF-16 Big Endian)\"", "state columns.0.tabs.0.modified is true"}},
    {"TheHighlighterPickerClosesWithEscAndChoosesWithTheKeys",
     {"start BSD", "state columns.0.tabs.0.highlighter is Text", "click name TitleBarItem10", "type TypeScr",
      "key Escape", "state columns.0.tabs.0.highlighter is Text", "click name TitleBarItem10", "key ctrl+a",
      "key BackSpace", "key Down", "key Return"},
     {"state columns.0.tabs.0.highlighter is TypeScript"}},
    {"TheDocumentsPickerActivatesTheDocumentChosenWithTheKeys",
     {"start BSD GPL-3", "state columns.0.activeTab is 1", "click name TitleBarItem4",
      "state windows.0.controls.VirtualDrawTree.rows.1.selected is true", "key Up", "key Return"},
     {"state columns.0.activeTab is 0", "title has BSD"}},
    {"ASecondClickOnTheTitleItemClosesItsPicker",
     {"start BSD", "click name TitleBarItem8", "state windows.0.name is PopupEncodingDialog",
      "click name TitleBarItem8", "quiet 3"},
     {"state windows.0.name is (none)", "state columns.0.tabs.0.modified is false"}},
    {"TheHighlighterPickerKeepsTheNamesHoldingTheTypedText",
     {"start BSD", "click name TitleBarItem10", "type ml"},
     {"state windows.0.name is PopupHighlighterDialog", "state windows.0.controls.ButtonedEdit.text is ml",
      "state windows.0.controls.VirtualDrawTree.rows.0.text is \"HTML with Scripts\"",
      "state windows.0.controls.VirtualDrawTree.rows.3.text is YAML",
      "state windows.0.controls.VirtualDrawTree.rows.4.text is (none)", "state columns.0.tabs.0.highlighter is Text"}},
    {"EveryRollOutPanelOpensWhenItsTitleIsClicked",
     {"setting Options RollOutMenuVisible True",
      "setting Options MenuBarVisible False",
      "start BSD",
      "rollout File open",
      "click rollout File",
      "rollout File closed",
      "click rollout Edit",
      "rollout Edit open",
      "click rollout Edit",
      "click rollout Search",
      "rollout Search open",
      "click rollout Search",
      "click rollout View",
      "rollout View open",
      "click rollout View",
      "click rollout Tools",
      "rollout Tools open",
      "click rollout Tools",
      "click rollout Help",
      "rollout Help open",
      "click rollout Help",
      "click rollout File"},
     {"rollout File open", "button ActionFileNew is enabled"}},
    {"TheToolbarsCaptionsCanBeRead",
     {"start BSD", "second -rc ToggleToolbar", "second exit 0", "button ActionFileSave is shown"},
     {"buttons Action readable", "state visible.toolbar is true"}},
    {"TheMenuBarAndTheRollOutPanelLeaveNoHoles",
     {"start BSD", "buttons ActionFile packed", "second -rc ToggleRollOutMenu", "rollout File open"},
     {"buttons ActionFile packed"}},
    {"ThreeColumnsHaveTabBarsThatLookAlike", {"setting Options Layout 2", "start BSD"}, {"tab-bars alike"}},
    {"ButtonsWithNothingToDoAreDisabledAndCaptioned",
     {"start BSD", "click menu-tab View", "menu-page View"},
     {"action ActionViewWordWrap is as-available", "state actions.ActionViewWordWrap.caption is Word wrap",
      "action ActionToolsOptions is enabled", "action ActionToolsSelectForTextCompare is as-available",
      "action ActionToolsSpeech is disabled"}},

    // The options dialog.
    {"OptionsOkKeepsTheSQLFormatterChoice",
     {"write notes.txt Some text.", "start notes.txt", "action ActionEditFormatSQL is hidden", "click menu-tab Tools",
      "click button ActionToolsOptions", "dialog Options", "type SQL", "key Down Up", "dialog SQL Formatter",
      "click name CheckBoxAlwaysVisible", "click name ButtonOK"},
     {"state optionsDialog.runs is 1", "state optionsDialog.accepted is true", "action ActionEditFormatSQL is shown",
      "settings SQLFormatter AlwaysVisible is True", "settings Options OptionsSelectedIndex is 67",
      "title has notes.txt"}},
    {"OptionsShowTheTreeAndThePageChosenInIt",
     {"start BSD", "click menu-tab Tools", "click button ActionToolsOptions", "dialog Options", "type SQL",
      "key Down Up Right Down"},
     {"dialog Capitalization", "screen painted"}},
    {"OptionsSavedAsAFileHoldTheEditWhileCancelKeepsTheSettings",
     {"start BSD", "click menu-tab Tools", "click button ActionToolsOptions", "dialog Options", "key End Up Down",
      "dialog XML formatter", "click name CheckBoxAlwaysVisible", "click name ButtonSaveAs", "dialog Save",
      "key ctrl+a", "type $WORK/exported.ini", "key Return", "dialog XML formatter", "click name ButtonCancel"},
     {"ini exported.ini Options XMLFormatterAlwaysVisible is True",
      "settings Options XMLFormatterAlwaysVisible is False", "state optionsDialog.accepted is false", "running"}},
    {"OptionsOpenedFromAFileTakeItsOptionsOnOk",
     {"write imported.ini [Options] | XMLFormatterAlwaysVisible=True | SplitterSize=9", "start BSD",
      "click menu-tab Tools", "click button ActionToolsOptions", "dialog Options", "click name ButtonOpen",
      "dialog Open", "key ctrl+a", "type $WORK/imported.ini", "key Return", "dialog Options", "click name ButtonOK"},
     {"state optionsDialog.accepted is true", "settings Options XMLFormatterAlwaysVisible is True",
      "settings Options SplitterSize is 9"}},
    {"OptionsCancelledByEscChangeNothing",
     {"write notes.txt Some text.", "start notes.txt", "click menu-tab Tools", "click button ActionToolsOptions",
      "dialog Options", "type SQL", "key Down Up", "dialog SQL Formatter", "click name CheckBoxAlwaysVisible",
      "key Escape"},
     {"state optionsDialog.runs is 1", "state optionsDialog.accepted is false", "action ActionEditFormatSQL is hidden",
      "settings SQLFormatter AlwaysVisible is unset", "running"}},
    {"OptionsRunFromCommandsRememberWhereTheyWere",
     {"launch BSD -rc Options -rc ClickButton(OK)", "up"},
     {"state optionsDialog.runs is 1", "state optionsDialog.accepted is true", "settings OptionsSize Width is set",
      "settings OptionsSize TreeWidth is set", "settings OptionsPosition Left is set",
      "settings Options OptionsSelectedIndex is 0", "title has BSD"}},

    {"AESEncryptsTheFileWithTheKeyOfAnOlderSettingsFile",
     {"setting AESOptions SecretKeySave 1", "setting AESOptions SecretKey 0123456789abcdefGHIJKLMNOPQRSTUV",
      "setting AESOptions IVSave 1", "setting AESOptions IV fedcba9876543210", "launch BSD -rc EncryptAES",
      "dialog AES Encryption", "state windows.0.controls.LabelSecretKey.text is \"Secret Key [32/32]\"", "key Return",
      "key ctrl+s"},
     {"text ends with 2e010ljDB84V4BOJCniurUyXz6BITolUthBFhw==", "state columns.0.tabs.0.modified is false",
      "settings AESOptions SecretKey is set", "settings AESOptions IV is set"}},
    {"AESDecryptionWithAWrongKeyChangesNothing",
     {"launch BSD -rc DecryptAES", "dialog AES Decryption", "type 0123456789abcdefGHIJKLMNOPQRSTUV", "key Return",
      "asks Invalid input.", "key Return"},
     {"state columns.0.tabs.0.modified is false", "file BSD unchanged", "settings AESOptions SecretKey is unset"}},

    // Pictures.
    {"APictureZoomsTurnsAndStaysAsItWas",
     {"start sprites.png", "state columns.0.tabs.0.image.width is 1000",
      "state columns.0.tabs.0.image.info is \"1000 x 800  52.69 KB\"",
      // Out to the least zoom from wherever the fit put it, then in.
      "click name ImageViewSpeedButtonZoomOut", "click name ImageViewSpeedButtonZoomOut",
      "click name ImageViewSpeedButtonZoomOut", "click name ImageViewSpeedButtonZoomOut",
      "click name ImageViewSpeedButtonZoomOut", "click name ImageViewSpeedButtonZoomOut",
      "click name ImageViewSpeedButtonZoomOut", "click name ImageViewSpeedButtonZoomOut",
      "click name ImageViewSpeedButtonZoomOut", "click name ImageViewSpeedButtonZoomOut",
      "click name ImageViewSpeedButtonZoomOut", "click name ImageViewSpeedButtonZoomOut",
      "state columns.0.tabs.0.image.zoomText is 10%", "click name ImageViewSpeedButtonZoomIn",
      "state columns.0.tabs.0.image.trackBar is 20", "second -rc ImageViewZoomIn", "second exit 0",
      "state columns.0.tabs.0.image.zoomText is 30%", "click name ImageViewSpeedButtonZoomOut",
      "state columns.0.tabs.0.image.trackBar is 20",
      // Typed into the zoom box: letters are dropped, leaving it applies.
      "click name ImageViewComboBoxZoom", "key End BackSpace BackSpace BackSpace BackSpace", "type 2x5", "key Tab",
      "state columns.0.tabs.0.image.zoomText is 25%", "click name ImageViewSpeedButtonRotateClockwise",
      "state columns.0.tabs.0.image.height is 1000", "click name ImageViewSpeedButtonRotateClockwise",
      "click name ImageViewSpeedButtonRotateClockwise", "click name ImageViewSpeedButtonRotateClockwise",
      "state columns.0.tabs.0.image.rotation is 0"},
     {"state columns.0.tabs.0.image.width is 1000", "state columns.0.tabs.0.image.height is 800",
      "state columns.0.tabs.0.modified is false", "file sprites.png unchanged", "screen painted"}},

    // PDF documents.
    {"APDFShowsItsPagesAndTheKeysTurnThem",
     {"start libtasn1.pdf", "state columns.0.tabs.0.view is pdf", "state columns.0.tabs.0.pdf.pageCount is 36",
      "state columns.0.tabs.0.pdf.pageBox is 1", "state columns.0.tabs.0.pdf.pageBoxLabel is \"/ 36\"",
      "state columns.0.tabs.0.pdf.zoomBox is Actual size", "click name PDFiumControl", "key Next",
      "state columns.0.tabs.0.pdf.pageNumber is 2", "state columns.0.tabs.0.pdf.pageBox is 2", "key End",
      "state columns.0.tabs.0.pdf.pageNumber is 36", "key Home", "state columns.0.tabs.0.pdf.pageBox is 1",
      "click name PDFSpeedButtonNextPage", "state columns.0.tabs.0.pdf.pageBox is 2",
      "click name PDFSpeedButtonPreviousPage", "state columns.0.tabs.0.pdf.pageNumber is 1",
      // Typed past the last page, the box takes the last one on leaving.
      "click name PDFSpinEditPageNumber", "key ctrl+a", "type 40", "key Return",
      "state columns.0.tabs.0.pdf.pageNumber is 36", "state columns.0.tabs.0.pdf.pageBox is 36",
      "click name PDFSpinEditPageNumber", "key ctrl+a", "type 0", "key Return",
      "state columns.0.tabs.0.pdf.pageNumber is 1"},
     {"screen painted", "state columns.0.tabs.0.modified is false", "file libtasn1.pdf unchanged"}},
    {"AProtectedPDFOpensWithItsPasswordTypedUnseen",
     {"protect libtasn1.pdf locked.pdf s3cret", "launch locked.pdf", "dialog Password", "type s3cret", "key Return",
      "up"},
     {"state columns.0.tabs.0.pdf.pageCount is 36", "state columns.0.tabs.0.pdf.pageBoxLabel is \"/ 36\"",
      "screen painted"}},
    {"AWrongPasswordIsToldAndLeavesThePDFTabEmpty",
     {"protect libtasn1.pdf locked.pdf s3cret", "launch locked.pdf", "dialog Password", "type guess", "key Return",
      "asks password is not correct", "key Return", "up"},
     {"state columns.0.tabs.0.view is pdf", "state columns.0.tabs.0.pdf.pageCount is 0",
      "state columns.0.tabs.0.pdf.pageBoxLabel is \"/ 0\"", "running", "screen painted"}},
    {"APDFIsSavedAsACopy",
     {"start libtasn1.pdf", "state columns.0.tabs.0.pdf.pageCount is 36", "click menu-tab File",
      "click button ActionFileSaveAs", "dialog Save As", "key ctrl+a", "type $WORK/copy.pdf", "key Return"},
     {"file copy.pdf is libtasn1.pdf", "tabs copy.pdf", "file libtasn1.pdf unchanged"}},
    {"TheZoomBoxOfAPDFFitsThePage",
     {"setting Options PDFViewZoom 5", "start libtasn1.pdf", "state columns.0.tabs.0.pdf.zoomBox is \"100 %\"",
      "state columns.0.tabs.0.pdf.zoomPercent is 100", "click name PDFSpeedButtonZoomIn",
      "state columns.0.tabs.0.pdf.zoomPercent is 125", "click name PDFSpeedButtonZoomOut",
      "click name PDFSpeedButtonZoomOut", "state columns.0.tabs.0.pdf.zoomPercent is 75", "click name PDFComboBoxZoom",
      "key Home Down Down Return"},
     {"state columns.0.tabs.0.pdf.zoomBox is Fit width", "screen painted"}},

    // Printing.
    {"ThePrintPreviewPagesZoomsAndCloses",
     {"start GPL-3", "click menu-tab File", "click button ActionFilePrintPreview", "dialog Print Preview", "key alt+n",
      "click name PrintPreview", "key alt+l", "close"},
     {"title has GPL-3", "running", "file GPL-3 unchanged"},
     "File, Print preview: the document's own print preview, which fills the print component from the options and "
     "the document and shows this window"},
    // The Markdown preview beside the text.
    {"AMarkdownDocumentShowsItsPageBesideTheText",
     {"write notes.md # Notes | Some *plain* text. | - one | - two", "start notes.md"},
     {"state columns.0.tabs.0.previews.markdown.visible is true",
      "state columns.0.tabs.0.previews.markdown.align is right",
      "state columns.0.tabs.0.previews.markdown.headings is 1", "state columns.0.tabs.0.previews.markdown.lists is 1",
      "screen painted"}},
    {"TheMarkdownPreviewStandsLeftWhenTheSettingsSaySo",
     {"setting Options MarkdownPreviewAlign 0", "write notes.md # Notes | Some text.", "start notes.md"},
     {"state columns.0.tabs.0.previews.markdown.visible is true",
      "state columns.0.tabs.0.previews.markdown.align is left", "screen painted"}},
    {"TypingAHeadingShowsItInTheMarkdownPreview",
     {"write notes.md # Notes | Some text.", "start notes.md", "state columns.0.tabs.0.previews.markdown.headings is 1",
      "click text", "key ctrl+End", "key Return", "type ## Second"},
     {"state columns.0.tabs.0.previews.markdown.headings is 2", "state columns.0.tabs.0.modified is true"}},
    // The rich-text preview beside the source.
    {"ARichTextDocumentShowsItsFormattedTextBesideTheSource",
     {"write doc.rtf {\\rtf1\\ansi {\\b Bold} and {\\i italic} words\\par | }", "start doc.rtf"},
     {"state columns.0.tabs.0.previews.rtf.visible is true", "state columns.0.tabs.0.previews.rtf.align is right",
      "state columns.0.tabs.0.previews.rtf.text is Bold and italic words", "screen painted"}},
    {"TheRichTextPreviewStandsLeftWhenTheSettingsSaySo",
     {"setting Options RTFPreviewAlign 0", "write doc.rtf {\\rtf1 {\\b Bold} words\\par | }", "start doc.rtf"},
     {"state columns.0.tabs.0.previews.rtf.visible is true", "state columns.0.tabs.0.previews.rtf.align is left",
      "screen painted"}},
    {"TypingInTheRichTextSourceShowsInThePreview",
     {"write doc.rtf {\\rtf1 {\\b Bold} words\\par | }", "start doc.rtf",
      "state columns.0.tabs.0.previews.rtf.text is Bold words", "click text", "key ctrl+Home", "key End", "key Left",
      "key Left", "key Left", "key Left", "key space", "type more"},
     {"state columns.0.tabs.0.previews.rtf.text is Bold words more", "state columns.0.tabs.0.modified is true"}},
    // The XML tree beside an XML document.
    {"ALaterStartShowsTheXMLTreeOfALargeDocument",
     {"setting Options HighlightActiveTabFiles False", "start /usr/share/mime/packages/freedesktop.org.xml",
      "state columns.0.tabs.0.editorMargins is [1,1,1,1]", "second -rc ToggleXMLTree", "second exit 0"},
     {"state columns.0.tabs.0.xmlTree.visible is true", "state columns.0.tabs.0.xmlTree.align is left",
      "state columns.0.tabs.0.xmlTree.roots.0 is xml [2]", "state columns.0.tabs.0.xmlTree.roots.1 is DOCTYPE [44]",
      "state columns.0.tabs.0.xmlTree.roots.3 is mime-info [860]", "state columns.0.tabs.0.xmlTree.nodes above 1000",
      "state columns.0.tabs.0.editorMargins is [0,1,1,1]", "screen painted"}},
    {"TheXMLTreeGoesAgainAndTheEditorGetsItsMarginBack",
     {"setting Options HighlightActiveTabFiles False", "setting Options XMLTreeAlign 1",
      "start /usr/share/mime/packages/freedesktop.org.xml", "second -rc ToggleXMLTree", "second exit 0",
      "state columns.0.tabs.0.xmlTree.align is right", "state columns.0.tabs.0.editorMargins is [1,1,0,1]",
      "second -rc ToggleXMLTree", "second exit 0"},
     {"state columns.0.tabs.0.xmlTree is null", "state columns.0.tabs.0.editorMargins is [1,1,1,1]",
      "title has freedesktop.org.xml"}},
    {"TheViewMenuShowsTheXMLTree",
     {"write notes.xml <notes> |   <note id='1'>one</note> | </notes>", "start notes.xml", "click menu-tab View",
      "click button ActionViewXMLTree"},
     {"state columns.0.tabs.0.xmlTree.visible is true", "state columns.0.tabs.0.xmlTree.roots.0 is notes [1]",
      "state columns.0.tabs.0.xmlTree.nodes is 4", "screen painted"}},
    {"RefreshingTheXMLTreeShowsWhatWasTyped",
     {"write notes.xml <notes>", "start notes.xml", "second -rc ToggleXMLTree", "second exit 0",
      "state columns.0.tabs.0.xmlTree.nodes is 1", "click text", "key ctrl+End", "type <note/></notes>",
      "second -rc RefreshXMLTree", "second exit 0"},
     {"state columns.0.tabs.0.xmlTree.nodes is 2", "state columns.0.tabs.0.xmlTree.roots.0 is notes [1]"}},
    {"TheXMLTreesMenuRefreshesIt",
     {"write notes.xml <notes>", "start notes.xml", "second -rc ToggleXMLTree", "second exit 0",
      "state columns.0.tabs.0.xmlTree.nodes is 1", "click text", "key ctrl+End", "type <note/></notes>",
      "right-click name XMLTree", "menu shown", "click item Refresh"},
     {"state columns.0.tabs.0.xmlTree.nodes is 2", "state columns.0.tabs.0.xmlTree.roots.0 is notes [1]", "caret 1:1"}},
    // The SVG preview beside an SVG document.
    {"AnSVGIconShowsItsPictureBesideTheText",
     {"start /usr/share/icons/Adwaita/scalable/apps/help-contents-symbolic.svg"},
     {"state columns.0.tabs.0.previews.svg.visible is true", "state columns.0.tabs.0.previews.svg.align is right",
      "state columns.0.tabs.0.previews.svg.empty is false", "state columns.0.tabs.0.previews.svg.imageSize.0 above 100",
      "screen painted"}},
    {"EmptyingAnSVGDocumentClearsItsPictureWithoutAMessage",
     {"write box.svg <svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' "
      "fill='#3070c0'/></svg>",
      "start box.svg", "state columns.0.tabs.0.previews.svg.empty is false", "click text", "key ctrl+a", "key Delete"},
     {"state columns.0.tabs.0.previews.svg.empty is true", "quiet 3", "state columns.0.tabs.0.modified is true",
      "state columns.0.tabs.0.previews.svg.visible is true"}},
};

} // namespace

// Failures name the journey, not its bytes.
void PrintTo(const TJourney& AJourney, std::ostream* AStream)
{
  *AStream << AJourney.Name;
}

namespace
{

// An empty fixture. It only gives TEST_P its TJourney parameter type, and each journey builds its
// own desk inside the test body.
class Journeys : public ::testing::TestWithParam<TJourney>
{
};

// Runs one journey. It starts a desk, prepares the run, then feeds every step and after them every
// hold to TJourneyRun::Run, stopping at the first sentence that fails. A screenshot is written at
// the end whether the journey passed or failed, when a shots folder is available.
TEST_P(Journeys, Hold)
{
  const TJourney& LJourney = GetParam();
  // A journey with Waits set is skipped with that text before any desk or process starts, so it is
  // reported as skipped rather than failed.
  if (LJourney.Waits)
    GTEST_SKIP() << "needs " << LJourney.Waits << ", which the program does not have yet";
  // Each journey gets a fresh desk with its own X server, window manager and temporary home. All
  // of them are stopped when LDesk leaves scope at the end of the test, failed or not.
  TDesk LDesk;
  QString LError;
  // A machine without Xvfb, openbox or xdotool, or one where the server or window manager does not
  // come up, skips the journey with Start's reason instead of failing it.
  if (!LDesk.Start(LError))
    GTEST_SKIP() << "no desk: " << LError.toStdString();
  TJourneyRun LRun(LDesk);
  // A failed Prepare ends the test through ASSERT_TRUE before the shot helper exists, so no
  // screenshot is taken for it.
  ASSERT_TRUE(LRun.Prepare(LError)) << LError.toStdString();
  // What the journey saw at its end (or where it stopped), for a person to
  // look at.
  const QString LShots = qEnvironmentVariable("SCRIVORA_JOURNEY_SHOTS", QDir::currentPath() + QStringLiteral("/shots"));
  // The folder comes from SCRIVORA_JOURNEY_SHOTS, or else is "shots" under the current folder.
  // Setting the variable to an empty value turns shots off, because the default applies only when
  // the variable is unset. Each file is named after the journey, for example
  // shots/ADoubleClickClosesTheTab.png, and a later run overwrites it.
  auto LShot = [&]
  {
    // The folder is made on first use. If it cannot be made, the shot is skipped without a
    // message, and a failed save is ignored as well.
    if (!LShots.isEmpty() && QDir().mkpath(LShots))
      LDesk.Screenshot(LShots + u'/' + QString::fromLatin1(LJourney.Name) + QStringLiteral(".png"));
  };
  // Only whether the variable is set counts, so even an empty value turns the timing trace on.
  const bool LVerbose = qEnvironmentVariableIsSet("SCRIVORA_JOURNEY_VERBOSE");
  // The clock starts before the first step and runs across steps and holds, so the printed times
  // include every wait inside Run.
  QElapsedTimer LClock;
  LClock.start();
  // Steps and holds go through the same interpreter one after the other. A hold is therefore
  // checked exactly like a step, only after all steps have passed.
  for (const std::vector<const char*>* LSentences : {&LJourney.Steps, &LJourney.Holds})
    for (const char* LSentence : *LSentences)
    {
      // Example trace line on standard error: "1520 ms: key ctrl+s". It is printed before the
      // sentence runs, so a hang shows which sentence it was in.
      if (LVerbose)
        std::cerr << LClock.elapsed() << " ms: " << LSentence << std::endl;
      // Rows are UTF-8 source text, so a sentence such as "type 中" reaches Run intact. LError is
      // reused, and the failing sentence fills it.
      if (!LRun.Run(QString::fromUtf8(LSentence), LError))
      {
        // The shot is taken before FAIL, because FAIL returns from the test body and the final
        // shot below would not be reached.
        LShot();
        // The message quotes the failing sentence, then Run's error, then the run's Report on the
        // next line.
        FAIL() << "\"" << LSentence << "\": " << LError.toStdString() << "\n" << LRun.Report().toStdString();
      }
    }
  // Reached only when every sentence held, so this shot shows the journey's end state.
  LShot();
}

// Names each instance after its row, as in Person/Journeys.Hold/ADoubleClickClosesTheTab.
// GoogleTest needs these names to be unique and made only of letters, digits and underscores,
// which the CamelCase row names satisfy.
std::string JourneyName(const ::testing::TestParamInfo<TJourney>& AInfo)
{
  return AInfo.param.Name;
}

// ValuesIn makes one test per row of CJourneys, in row order, and each can be filtered and run on
// its own. PrintTo above makes GoogleTest show each parameter by its name.
INSTANTIATE_TEST_SUITE_P(Person, Journeys, ::testing::ValuesIn(CJourneys), JourneyName);

} // namespace
