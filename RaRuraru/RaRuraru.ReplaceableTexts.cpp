/*
 * Keeps process-wide replaceable UI texts in three groups: colour names and dialog texts indexed
 * by position, and named texts looked up by a string key. One lazily built TSlots instance holds
 * the current values, and each group starts from a constant built-in table. The getters and
 * setters bounds-check an index or look up a name, so a bad key reads as an empty string and a
 * write to it is dropped. ResetReplaceableTexts rebuilds every group from the built-in tables and
 * discards all replacements.
 */
#include "RaRuraru.ReplaceableTexts.h"

#include <QHash>
#include <array>

namespace
{

// The position in this array is the slot index, so SetColorNameText(0, ...) replaces "Black". The
// array size is fixed to ColorNameSlotCount, so more names than that would not compile.
const std::array<const char*, ColorNameSlotCount> CBuiltInColorNames = {"Black",
                                                                        "Maroon",
                                                                        "Green",
                                                                        "Olive",
                                                                        "Navy",
                                                                        "Purple",
                                                                        "Teal",
                                                                        "Gray",
                                                                        "Silver",
                                                                        "Red",
                                                                        "Lime",
                                                                        "Yellow",
                                                                        "Blue",
                                                                        "Fuchsia",
                                                                        "Aqua",
                                                                        "White",
                                                                        "Money Green",
                                                                        "Sky Blue",
                                                                        "Cream",
                                                                        "Medium Gray",
                                                                        "Active Border",
                                                                        "Active Caption",
                                                                        "Application Workspace",
                                                                        "Background",
                                                                        "Button Face",
                                                                        "Button Highlight",
                                                                        "Button Shadow",
                                                                        "Button Text",
                                                                        "Caption Text",
                                                                        "Default",
                                                                        "Gradient Active Caption",
                                                                        "Gradien Inactive Caption",
                                                                        "Gray Text",
                                                                        "Highlight Background",
                                                                        "Highlight Text",
                                                                        "Hot Light",
                                                                        "Inactive Border",
                                                                        "Inactive Caption",
                                                                        "Inactive Caption Text",
                                                                        "Info Background",
                                                                        "Info Text",
                                                                        "Menu Background",
                                                                        "Menu Bar",
                                                                        "Menu Highlight",
                                                                        "Menu Text",
                                                                        "None",
                                                                        "Scroll Bar",
                                                                        "3D Dark Shadow",
                                                                        "3D Light",
                                                                        "Window Background",
                                                                        "Window Frame",
                                                                        "Window Text",
                                                                        "Custom..."};

// The order follows TDialogText: dtWarning (0) is "Warning", and the last entry is index 18,
// dtNoMappingForUnicodeCharacter.
const std::array<const char*, DialogTextSlotCount> CBuiltInDialogTexts = {
    "Warning",
    "Error",
    "Information",
    "Confirm",
    "&Yes",
    "&No",
    "OK",
    "Cancel",
    "&Help",
    "No help available",
    "Help",
    "&Abort",
    "&Retry",
    "&Ignore",
    "&All",
    "N&o to All",
    "Yes to &All",
    "&Close",
    "No mapping for the Unicode character exists in the target multi-byte code page"};

// Pairs a slot's lookup key with its built-in text. Both are Latin-1 literals, converted when the
// slots are reset.
struct TNamedSlot
{
  const char* Name;
  const char* BuiltIn;
};

// The built-in texts of these slots differ in places from the language
// module's own texts ("Top line" against "Top Line"); both are kept, so what
// shows without a language file is the slot's own text.
const TNamedSlot CNamedSlots[] = {
    {"InvalidName", "Error - Invalid Name:"},
    {"Rename", "Do you want to rename %s to %s?"},
    {"RenameFailed", "%s rename failed"},
    {"TopLine", "Top line: %d"},
    {"SearchStringNotFound", "Search string '%s' not found"},
    {"SearchMatchNotFound", "Search match not found.%sRestart search from the beginning of the file?"},
    {"Position", "Position: %d"},
    {"Snippet", "Snippet"},
    {"Keyword", "Keyword"},
    {"Text", "Text"},
    {"CannotOpenClipboard", "Cannot open clipboard:"},
    {"OutOfResources", "Out of system resources"},
    {"Length", "Length"},
    {"LineCount", "Line count"},
    {"WordCount", "Word count"},
    {"CharacterCount", "Character count"},
    {"Insert", "Insert"},
    {"Overwrite", "Overwrite"},
    {"ReadOnly", "Read only"},
    {"AutoSave", "Auto save"},
    {"Modified", "Modified"},
    {"LoadingFile", "Loading file"},
    {"ProcessingFile", "Processing file"},
    {"Yellow", "Yellow"},
    {"Red", "Red"},
    {"Green", "Green"},
    {"Blue", "Blue"},
    {"Purple", "Purple"},
    {"Confirmation", "Confirmation"},
    {"Information", "Information"},
    {"Error", "Error"},
    {"SaveChanges", "Save changes?"},
};

// Holds the current value of every slot. Writers replace entries in place and never add or remove
// them.
struct TSlots
{
  std::array<QString, ColorNameSlotCount> ColorNames;
  std::array<QString, DialogTextSlotCount> DialogTexts;
  QHash<QString, QString> Named;

  // Filling the slots on construction means the first reader already sees the built-in texts.
  TSlots() { Reset(); }

  void Reset()
  {
    for (int I = 0; I < ColorNameSlotCount; ++I)
      ColorNames[I] = QString::fromLatin1(CBuiltInColorNames[I]);
    for (int I = 0; I < DialogTextSlotCount; ++I)
      DialogTexts[I] = QString::fromLatin1(CBuiltInDialogTexts[I]);
    // The named map is cleared and refilled, so after a reset its keys are exactly those of
    // CNamedSlots.
    Named.clear();
    for (const TNamedSlot& LSlot : CNamedSlots)
      Named.insert(QString::fromLatin1(LSlot.Name), QString::fromLatin1(LSlot.BuiltIn));
  }
};

// A function-local static is built on its first call, and C++ runs that construction only once.
// Callers in other translation units therefore never see it unbuilt, whatever the order of static
// initialization.
TSlots& Slots()
{
  static TSlots LSlots;
  return LSlots;
}

} // namespace

QString ColorNameText(int AIndex)
{
  // An index outside 0..52, such as -1 or 53, returns an empty string rather than reading outside
  // the array.
  return AIndex >= 0 && AIndex < ColorNameSlotCount ? Slots().ColorNames[AIndex] : QString();
}

void SetColorNameText(int AIndex, const QString& AValue)
{
  // An out-of-range index is dropped without any error.
  if (AIndex >= 0 && AIndex < ColorNameSlotCount)
    Slots().ColorNames[AIndex] = AValue;
}

QString DialogText(int AIndex)
{
  // DialogText(TDialogText::dtOK) passes index 6 and gets "OK" until a language module replaces
  // it.
  return AIndex >= 0 && AIndex < DialogTextSlotCount ? Slots().DialogTexts[AIndex] : QString();
}

void SetDialogText(int AIndex, const QString& AValue)
{
  if (AIndex >= 0 && AIndex < DialogTextSlotCount)
    Slots().DialogTexts[AIndex] = AValue;
}

// The names come from the constant table, not from the hash, so they keep the table's order. QHash
// iteration order is unspecified.
QStringList ReplaceableTextNames()
{
  QStringList LNames;
  for (const TNamedSlot& LSlot : CNamedSlots)
    LNames.append(QString::fromLatin1(LSlot.Name));
  return LNames;
}

QString ReplaceableText(const QString& AName)
{
  // QHash::value gives a default-constructed, empty QString for an unknown name and does not
  // insert it.
  return Slots().Named.value(AName);
}

void SetReplaceableText(const QString& AName, const QString& AValue)
{
  // The code uses find and assigns through the iterator, not operator[], which would add an
  // unknown name as a new slot.
  auto LIt = Slots().Named.find(AName);
  if (LIt != Slots().Named.end())
    *LIt = AValue;
}

// This also restores the colour names and the dialog texts, not just the named slots.
void ResetReplaceableTexts()
{
  Slots().Reset();
}
