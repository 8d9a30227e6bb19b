/*
 * Tests the built-in English text holders. It checks each named holder's section, exact item
 * count, first and last entries and selected items at fixed positions, along with file masks,
 * case-insensitive lookups, texts derived from item names and their listed exceptions, file types
 * matched to highlighters, reset, and errors for unknown holder names. Most tests share one holder
 * set from Texts(). The reset test builds its own set, so its edits stay out of the shared one.
 * Each exception table is checked both ways: every listed name must have exactly its text, and
 * every item whose text differs from the derived text must be listed.
 */
#include "Scrivora.BuiltInTexts.h"

#include <gtest/gtest.h>

#include <QSet>

namespace
{
// Pairs an item name with its expected text; in the case tables a null Text means only the name is
// compared.
struct TNameText
{
  const char16_t* Name;
  const char16_t* Text;
};

// The function-local static builds the holders once, on first use, and every test that calls this
// shares them, so those tests only read from it.
TBuiltInTextHolders& Texts()
{
  static TBuiltInTextHolders LTexts;
  return LTexts;
}

// Reads by position without a bounds check; callers rely on the item count being asserted first,
// either in the same test or by the count test.
TMyMultiStringHolderCollectionItem* ItemAt(const TMyMultiStringHolder* AHolder, int AIndex)
{
  return AHolder->MultipleStrings().GetItem(AIndex);
}

// Wraps a null-terminated UTF-16 literal in a QString so it compares directly with item names and
// texts; u"" gives an empty string.
QString Str(const char16_t* AText)
{
  return QString::fromUtf16(AText);
}

// The constants whose text is not their name split into words.
const TNameText CConstantExceptions[] = {
    {u"AIChatMessage", u"AI Chat Message..."},
    {u"AllFiles", u"All Files"},
    {u"AutoSave", u"Auto Save"},
    {u"Bytes", u"bytes"},
    {u"CommonMark", u"CommonMark"},
    {u"CompareFiles", u"Compare Files"},
    {u"CounterExtensionStyle1", u"Counter after file extension (*.bak1)"},
    {u"CounterExtensionStyle2", u"Counter extension (*.1)"},
    {u"CounterExtensionStyle3", u"Counter extension after file extension (*.bak.1)"},
    {u"CounterExtensionStyle4", u"Counter extension before file extension (*.1.bak)"},
    {u"CountingFiles", u"Counting files..."},
    {u"CRLF", u"CR/LF"},
    {u"DaringFireball", u"Daring Fireball"},
    {u"DocumentIsValid", u"Document is valid."},
    {u"DownloadCancelling", u"Cancelling..."},
    {u"DownloadDone", u"Done."},
    {u"EditDirectory", u"Edit Directory"},
    {u"EditVirtualDrive", u"Edit Virtual Drive"},
    {u"Extended", u"Extended - \\n, \\t, \\0"},
    {u"FilesFound", u"%d file(s) have been found in %s"},
    {u"Gigabyte", u"GB"},
    {u"HalfBlock", u"Half Block"},
    {u"InsertTags", u"Insert HTML/XML Tags"},
    {u"Kilobyte", u"KB"},
    {u"LanguageEditor", u"Language Editor - %s"},
    {u"LoadingFile", u"Loading file..."},
    {u"LoadingFiles", u"Loading files..."},
    {u"LoadingOutput", u"Loading output..."},
    {u"Mac", u"Mac (CR)"},
    {u"MatchFound", u"1 match found"},
    {u"MatchesFound", u"%d of %d matches found"},
    {u"Minute", u"min"},
    {u"Megabyte", u"MB"},
    {u"OccurencesFound", u"%d occurence(s) have been found in %s"},
    {u"OpenDirectory", u"Open Directory"},
    {u"Position", u"Position: %d"},
    {u"PowerShellItems", u"PowerShell items"},
    {u"PreviewFilePage", u"Page: $PAGENUM$ of $PAGECOUNT$"},
    {u"PreviewPage", u" Page: %d of %d"},
    {u"PreviewPrintFile", u"Print (%s)|Print the file on %s"},
    {u"PrintedBy", u"Printed by %s"},
    {u"ProcessingFile", u"Processing file..."},
    {u"Rename", u"Do you want to rename \"%s\" to \"%s\"?"},
    {u"RenameFailed", u"%s rename failed"},
    {u"SaveAs", u"Save As"},
    {u"Search", u"search"},
    {u"SearchFor", u"Search for '%s'"},
    {u"Second", u"s"},
    {u"SelectFile", u"Select File"},
    {u"SelectRootDirectory", u"Select Root Directory"},
    {u"SentenceCase", u"SentenceCase"},
    {u"TopLine", u"Top Line: %d"},
    {u"Unix", u"Unix (LF)"},
    {u"VersionInfoNotFound", u"Version info not found."},
    {u"Windows", u"Windows (CR+LF)"},
};

// Unit names whose text is not ConvertConstantTextFromName of the name, which capitalizes every
// word. For example "MilePerHour" derives "Mile Per Hour" but is listed as "Mile per hour", and
// "UKPottle" is listed with the plural "UK Pottles".
const TNameText CConvertExceptions[] = {
    {u"UKPottle", u"UK Pottles"},
    {u"UKGill", u"UK Gills"},
    {u"CentimeterPerSecond", u"Centimeter per second"},
    {u"FootPerHour", u"Foot per hour"},
    {u"FootPerSecond", u"Foot per second"},
    {u"KilometerPerHour", u"Kilometer per hour"},
    {u"MeterPerSecond", u"Meter per second"},
    {u"MilePerHour", u"Mile per hour"},
};
} // namespace

// Checks every holder in one table, so a change to a holder's contents or order shows up here as a
// count or endpoint mismatch.
TEST(BuiltInTexts, HolderCountsSectionsAndEnds)
{
  // Section is the text BuiltInHolderSection must return, which is empty for the last three
  // holders, and Count is the exact number of items.
  struct TCase
  {
    const char* Holder;
    const char16_t* Section;
    int Count;
    TNameText First;
    TNameText Last;
  };
  const TCase LCases[] = {
      {"MultiStringHolderYesOrNo",
       u"AskYesOrNo",
       17,
       {u"CancelSearch", u"Cancel search, are you sure?"},
       {u"ReopenFileWithEncoding", u"Reopen file with \"%s\" encoding?"}},
      {"MultiStringHolderMessage",
       u"Message",
       9,
       {u"CannotFindString", u"Cannot find the string ''%s''"},
       {u"AIChatWelcome", u"How can I help you today?"}},
      {"MultiStringHolderErrorMessage",
       u"ErrorMessage",
       17,
       {u"DefaultEmailProgramNotFound", u"Cannot find program to send e-mail"},
       {u"OutOfResources", u"Out of system resources"}},
      {"MultiStringHolderWarningMessage",
       u"WarningMessage",
       3,
       {u"FileAccessError", u"File %s access error."},
       {u"DocumentReadOnlyTextKept", u"The document is read-only, so the text was not inserted. It stays here: make "
                                     u"the document writable, or cancel."}},
      {"MultiStringHolderDialogConstant",
       u"DialogConstant",
       19,
       {u"SMsgDlgWarning", u"Warning"},
       {u"SNoMappingForUnicodeCharacter",
        u"No mapping for the Unicode character exists in the target multi-byte code page"}},
      {"MultiStringHolderColorConstant",
       u"ColorConstant",
       53,
       {u"SNameBlack", u"Black"},
       {u"SColorBoxCustomCaption", u"Custom..."}},
      {"MultiStringHolderConstant", u"Constant", 178, {u"Active", u"Active"}, {u"Zoom", u"Zoom"}},
      {"MultiStringHolderConvertConstant",
       u"ConvertConstant",
       151,
       {u"Distance", u"Distance"},
       {u"MilePerHour", u"Mile per hour"}},
      {"MultiStringHolderFileTypes",
       u"FileTypes",
       109,
       {u"ABAP", u"ABAP files (*.abap)"},
       {u"7Zip", u"7-Zip files (*.7z)|*.7z"}},
      {"MultiStringHolderHighlighterColorTheme", u"", 24, {u"Blue", nullptr}, {u"Windows 11 Dark", nullptr}},
      {"MultiStringHolderHighlighter", u"", 112, {u"ABAP", nullptr}, {u"Zig", nullptr}},
      {"MultiStringHolderGoogleLanguages", u"", 134, {u"Afrikaans", u"af"}, {u"Zulu", u"zu"}},
  };
  // Twelve names and twelve cases, so together the table covers every built-in holder.
  EXPECT_EQ(BuiltInHolderNames().size(), 12);
  for (const TCase& LCase : LCases)
  {
    // Labels any failure below with the holder name, since one loop runs all cases.
    SCOPED_TRACE(LCase.Holder);
    // Holder names are plain ASCII, so Latin-1 conversion is enough.
    const TMyMultiStringHolder* LHolder = Texts().HolderByName(QString::fromLatin1(LCase.Holder));
    ASSERT_NE(LHolder, nullptr);
    EXPECT_EQ(LHolder->objectName(), QString::fromLatin1(LCase.Holder));
    EXPECT_EQ(BuiltInHolderSection(QString::fromLatin1(LCase.Holder)), Str(LCase.Section));
    // ASSERT rather than EXPECT: on a wrong count the whole test stops before ItemAt reads at
    // Count - 1, which could fall outside the collection.
    ASSERT_EQ(LHolder->MultipleStrings().Count(), LCase.Count);
    // First and last items pin both ends of each holder's order.
    const auto* LFirst = ItemAt(LHolder, 0);
    const auto* LLast = ItemAt(LHolder, LCase.Count - 1);
    EXPECT_EQ(LFirst->Name(), Str(LCase.First.Name));
    EXPECT_EQ(LLast->Name(), Str(LCase.Last.Name));
    // Highlighter and theme documents are checked where they are parsed.
    if (LCase.First.Text)
    {
      // Texts are compared only where the case gives one; the null entries for highlighters and
      // themes skip this.
      EXPECT_EQ(LFirst->Text(), Str(LCase.First.Text));
    }
    if (LCase.Last.Text)
    {
      EXPECT_EQ(LLast->Text(), Str(LCase.Last.Text));
    }
  }
}

// Pins chosen items to their indices, so inserting, removing or reordering items in a holder fails
// here even when the counts still match.
TEST(BuiltInTexts, TextsAtFixedPositions)
{
  struct TCase
  {
    // Points straight at the shared set's holder members rather than looking them up by name.
    TMyMultiStringHolder* Holder;
    int Index;
    TNameText Item;
  };
  TBuiltInTextHolders& T = Texts();
  const TCase LCases[] = {
      {T.MultiStringHolderYesOrNo,
       1,
       {u"CheckInternationalCharacters",
        u"File \"%s\" contains international characters.%sChange the encoding to keep the characters.%sSave anyway?"}},
      {T.MultiStringHolderYesOrNo,
       9,
       {u"NewVersion", u"A new version %s of %s is available.%sWould you like to download it from the Internet?"}},
      {T.MultiStringHolderYesOrNo, 11, {u"ReplaceOccurence", u"Replace this occurence of ''%s'' to \"%s\"?"}},
      {T.MultiStringHolderYesOrNo,
       13,
       {u"SearchMatchNotFound", u"Search Match Not Found.%sRestart search from the beginning of the file?"}},
      {T.MultiStringHolderYesOrNo, 14, {u"SearchStringNotFound", u"Search string '%s' not found"}},
      {T.MultiStringHolderMessage,
       6,
       {u"ScaleChange", u"Some scaling changes may not be displayed correctly until you restart the application."}},
      {T.MultiStringHolderErrorMessage, 7, {u"FileNotFound", u"File '%s' not found."}},
      {T.MultiStringHolderErrorMessage,
       13,
       {u"LengthOfSecretKey", u"Length of secret key must be %d for %d bits key size."}},
      {T.MultiStringHolderErrorMessage, 15, {u"CannotOpenClipboard", u"Cannot open clipboard:"}},
      {T.MultiStringHolderDialogConstant, 4, {u"SMsgDlgYes", u"&Yes"}},
      {T.MultiStringHolderDialogConstant, 6, {u"SMsgDlgOK", u"OK"}},
      {T.MultiStringHolderDialogConstant, 15, {u"SMsgDlgNoToAll", u"N&o to All"}},
      {T.MultiStringHolderDialogConstant, 17, {u"SMsgDlgClose", u"&Close"}},
      {T.MultiStringHolderColorConstant, 19, {u"SNameMedGray", u"Medium Gray"}},
      {T.MultiStringHolderColorConstant, 22, {u"SNameAppWorkSpace", u"Application Workspace"}},
      {T.MultiStringHolderColorConstant, 31, {u"SNameGradientInactiveCaption", u"Gradien Inactive Caption"}},
      {T.MultiStringHolderColorConstant, 45, {u"SNameNone", u"None"}},
      {T.MultiStringHolderColorConstant, 47, {u"SName3DDkShadow", u"3D Dark Shadow"}},
      {T.MultiStringHolderConstant, 5, {u"AIChatMessage", u"AI Chat Message..."}},
      {T.MultiStringHolderConstant, 32, {u"CRLF", u"CR/LF"}},
      {T.MultiStringHolderConstant, 59, {u"GetAPIKey", u"Get API key"}},
      {T.MultiStringHolderConstant, 89, {u"LowerCase", u"Lower case"}},
      {T.MultiStringHolderConstant, 177, {u"Zoom", u"Zoom"}},
      {T.MultiStringHolderConvertConstant, 18, {u"NauticalMiles", u"Nautical Miles"}},
      {T.MultiStringHolderConvertConstant, 75, {u"FluidGallons", u"Fluid Gallons"}},
      {T.MultiStringHolderConvertConstant, 89, {u"UKGallons", u"UK Gallons"}},
      {T.MultiStringHolderConvertConstant, 90, {u"UKPottle", u"UK Pottles"}},
      {T.MultiStringHolderFileTypes, 6, {u"Assembler - 6502", u"6502 Assembly files (*.asm)"}},
      {T.MultiStringHolderFileTypes, 46, {u"INI", u"INI files (*.ini;*.lng)|*.ini;*.lng"}},
      {T.MultiStringHolderFileTypes, 54, {u"LaTex", u"LaTex files (*.lat;*.tex;*.lex)"}},
      {T.MultiStringHolderFileTypes, 103, {u"Macro", u"Macro files (*.mcr)|*.mcr"}},
      {T.MultiStringHolderFileTypes, 106, {u"Exe", u"Executable files (*.exe)|*.exe"}},
      {T.MultiStringHolderHighlighter, 39, {u"Git Ignore", nullptr}},
      {T.MultiStringHolderHighlighter, 56, {u"Log file", nullptr}},
      {T.MultiStringHolderHighlighter, 85, {u"SQL - Firebird", nullptr}},
      {T.MultiStringHolderHighlighterColorTheme, 12, {u"Oblivion", nullptr}},
      {T.MultiStringHolderGoogleLanguages, 17, {u"Chinese (Simplified)", u"zh-CN"}},
      {T.MultiStringHolderGoogleLanguages, 67, {u"Latvian", u"lv"}},
      {T.MultiStringHolderGoogleLanguages, 80, {u"Meiteilon (Manipuri)", u"mni-Mtei"}},
      {T.MultiStringHolderGoogleLanguages, 92, {u"Portuguese (Portugal, Brazil)", u"pt"}},
  };
  for (const TCase& LCase : LCases)
  {
    // The label combines holder name and index, e.g. "MultiStringHolderConstant 32", to locate a
    // failing row.
    SCOPED_TRACE(LCase.Holder->objectName().toStdString() + " " + std::to_string(LCase.Index));
    // Every index in the table is below the count asserted for that holder in the count test.
    const auto* LItem = ItemAt(LCase.Holder, LCase.Index);
    EXPECT_EQ(LItem->Name(), Str(LCase.Item.Name));
    if (LCase.Item.Text)
    {
      EXPECT_EQ(LItem->Text(), Str(LCase.Item.Text));
    }
  }
}

// Expects these three file-type texts exactly as written, including the space after the semicolon
// in the Structured Text mask.
TEST(BuiltInTexts, FileMasksMendedForThisPlatform)
{
  const TMyMultiStringHolder* LTypes = Texts().MultiStringHolderFileTypes;
  EXPECT_EQ(LTypes->GetStringByName(QStringLiteral("Rust")), u"Rust files (*.rs)");
  EXPECT_EQ(LTypes->GetStringByName(QStringLiteral("Carbon")), u"Carbon files (*.carbon;*.impl.carbon)");
  EXPECT_EQ(LTypes->GetStringByName(QStringLiteral("Structured Text")), u"Structured Text files (*.st; *.iecst)");
}

// Both item lookup by name and holder lookup by name ignore letter case.
TEST(BuiltInTexts, LookupIgnoresCase)
{
  TBuiltInTextHolders& T = Texts();
  EXPECT_EQ(T.MultiStringHolderErrorMessage->GetStringByName(QStringLiteral("filenotfound")), u"File '%s' not found.");
  EXPECT_EQ(T.MultiStringHolderConstant->GetStringByName(QStringLiteral("YES")), u"Yes");
  // The lowercase name still finds the language item and returns its text, the language code "gd".
  EXPECT_EQ(T.MultiStringHolderGoogleLanguages->GetStringByName(QStringLiteral("scots gaelic")), u"gd");
  EXPECT_EQ(T.HolderByName(QStringLiteral("multistringholderyesorno")), T.MultiStringHolderYesOrNo);
  // An unknown holder name gives nullptr here, whereas FillBuiltInHolder and BuiltInHolderSection
  // throw for one.
  EXPECT_EQ(T.HolderByName(QStringLiteral("Nothing")), nullptr);
}

TEST(BuiltInTexts, ConstantExceptionsAreExactAndTheOnlyOnes)
{
  const TMyMultiStringHolder* LConstants = Texts().MultiStringHolderConstant;
  QSet<QString> LExceptions;
  // First direction: each listed name resolves to exactly its listed text.
  for (const TNameText& LCase : CConstantExceptions)
  {
    EXPECT_EQ(LConstants->GetStringByName(Str(LCase.Name)), Str(LCase.Text)) << Str(LCase.Name).toStdString();
    LExceptions.insert(Str(LCase.Name));
  }
  // Checking the set size shows the table's 55 names are all distinct.
  ASSERT_EQ(LExceptions.size(), 55);
  int LDiffering = 0;
  for (int I = 0; I < LConstants->MultipleStrings().Count(); ++I)
  {
    const auto* LItem = ItemAt(LConstants, I);
    // Second direction: any item whose text is not the text derived from its name must be one of
    // the listed exceptions.
    if (LItem->Text() != ConstantTextFromName(LItem->Name()))
    {
      ++LDiffering;
      EXPECT_TRUE(LExceptions.contains(LItem->Name())) << LItem->Name().toStdString();
    }
  }
  // With 55 distinct listed names, each of the 55 differing items listed, and every listed name
  // present, every listed entry really differs from its derived text.
  EXPECT_EQ(LDiffering, 55);
}

TEST(BuiltInTexts, ConvertExceptionsAreExactAndTheOnlyOnes)
{
  const TMyMultiStringHolder* LUnits = Texts().MultiStringHolderConvertConstant;
  QSet<QString> LExceptions;
  // Same two-way check for units; the table's 8 names are not checked for duplicates by set size,
  // only by the final differing count.
  for (const TNameText& LCase : CConvertExceptions)
  {
    EXPECT_EQ(LUnits->GetStringByName(Str(LCase.Name)), Str(LCase.Text)) << Str(LCase.Name).toStdString();
    LExceptions.insert(Str(LCase.Name));
  }
  int LDiffering = 0;
  for (int I = 0; I < LUnits->MultipleStrings().Count(); ++I)
  {
    const auto* LItem = ItemAt(LUnits, I);
    if (LItem->Text() != ConvertConstantTextFromName(LItem->Name()))
    {
      ++LDiffering;
      EXPECT_TRUE(LExceptions.contains(LItem->Name())) << LItem->Name().toStdString();
    }
  }
  EXPECT_EQ(LDiffering, 8);
}

// Worked examples of the two derivations. Constant text keeps the first word's case and lowercases
// later words unless they are all capitals, so "GetAPIKey" becomes "Get API key". Unit text keeps
// every word capitalized, giving "Get API Key". Runs of capitals such as "CRLF" or "UK" stay one
// word. Digits stay on the word before them ("Style1"), and an empty name gives empty text.
TEST(BuiltInTexts, TextsDerivedFromNames)
{
  struct TCase
  {
    const char16_t* Name;
    const char16_t* Constant;
    const char16_t* Unit;
  };
  const TCase LCases[] = {
      {u"PleaseWait", u"Please wait", u"Please Wait"},
      {u"GetAPIKey", u"Get API key", u"Get API Key"},
      {u"ThinHorizontalLine", u"Thin horizontal line", u"Thin Horizontal Line"},
      {u"GoToLine", u"Go to line", u"Go To Line"},
      {u"UKGallons", u"UK gallons", u"UK Gallons"},
      {u"CRLF", u"CRLF", u"CRLF"},
      {u"MilliLiters", u"Milli liters", u"Milli Liters"},
      {u"CounterExtensionStyle1", u"Counter extension style1", u"Counter Extension Style1"},
      {u"SaveAsHTML", u"Save as HTML", u"Save As HTML"},
      {u"Zoom", u"Zoom", u"Zoom"},
      {u"", u"", u""},
  };
  for (const TCase& LCase : LCases)
  {
    EXPECT_EQ(ConstantTextFromName(Str(LCase.Name)), Str(LCase.Constant)) << Str(LCase.Name).toStdString();
    EXPECT_EQ(ConvertConstantTextFromName(Str(LCase.Name)), Str(LCase.Unit)) << Str(LCase.Name).toStdString();
  }
  // The splitter alone returns the words with their original capitals, in order.
  EXPECT_EQ(SplitNameIntoWords(QStringLiteral("ModifiedJulianDate")),
            (QStringList{QStringLiteral("Modified"), QStringLiteral("Julian"), QStringLiteral("Date")}));
}

// Each file type other than the last six must name a highlighter of the same name, apart from the
// two expected exceptions.
TEST(BuiltInTexts, FileTypesNameHighlighters)
{
  TBuiltInTextHolders& T = Texts();
  const TMyMultiStringHolderCollection& LTypes = T.MultiStringHolderFileTypes->MultipleStrings();
  QStringList LWithoutHighlighter;
  // The last six are kinds of file for dialogs only.
  for (int I = 0; I < LTypes.Count() - 6; ++I)
    if (!T.MultiStringHolderHighlighter->GetItemByName(LTypes[I]->Name()))
      LWithoutHighlighter.append(LTypes[I]->Name());
  // The exact list, in file-type order, so a new file type without a highlighter, or a highlighter
  // now found for Git or PDF, fails.
  EXPECT_EQ(LWithoutHighlighter, (QStringList{QStringLiteral("Git"), QStringLiteral("PDF")}));
}

// Uses its own holder set, so changing a text and adding an item leave the shared one from Texts()
// untouched.
TEST(BuiltInTexts, ResetRestoresTheEnglishTexts)
{
  TBuiltInTextHolders LTexts;
  TMyMultiStringHolderCollectionItem* LItem = LTexts.MultiStringHolderConstant->GetItemByName(QStringLiteral("Yes"));
  ASSERT_NE(LItem, nullptr);
  LItem->SetText(QStringLiteral("Ja"));
  // Add appends a new item, raising the count to 179 before the reset.
  LTexts.MultiStringHolderConstant->MultipleStrings().Add()->SetName(QStringLiteral("Extra"));
  LTexts.Reset();
  EXPECT_EQ(LTexts.MultiStringHolderConstant->GetStringByName(QStringLiteral("Yes")), u"Yes");
  // After Reset the changed text is back and the added item is gone, giving the original 178
  // items.
  EXPECT_EQ(LTexts.MultiStringHolderConstant->MultipleStrings().Count(), 178);
}

// Unknown holder names throw EBuiltInTextsError from both functions, while a known name in any
// letter case fills the holder.
TEST(BuiltInTexts, UnknownHolderRaises)
{
  // A standalone holder, filled directly rather than taken from a holder set.
  TMyMultiStringHolder LHolder;
  EXPECT_THROW(FillBuiltInHolder(LHolder, QStringLiteral("MultiStringHolderNothing")), EBuiltInTextsError);
  EXPECT_THROW(BuiltInHolderSection(QStringLiteral("MultiStringHolderNothing")), EBuiltInTextsError);
  FillBuiltInHolder(LHolder, QStringLiteral("multistringholderwarningmessage"));
  EXPECT_EQ(LHolder.GetStringByName(QStringLiteral("FileAccessError")), u"File %s access error.");
}
