/*
 * Gathers small helpers: digit-string and colour conversions, version comparison, file-name and
 * path text shaping, key state, file access checks, recursive folder removal, file icon indexes,
 * starting programs and writing the search history. Most functions stand alone. The key-state
 * filter is installed on each core application at start-up and fed by that application's key
 * events. The icon cache maps icon keys to positions in the one SystemImageList, so each icon is
 * added once. Functions that measure text or fetch icons first check which kind of Qt application
 * exists, and fall back when there is none with a GUI.
 */
#include "RaRuraru.Utils.h"

#include "HexDigits.h"
#include "ImageList.h"
#include "IntegerText.h"
#include "Keyboard.h"
#include "ProcessStarter.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "TextCase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QPointer>
#include <array>
#include <cerrno>
#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// True only when the instance is a QGuiApplication or a QApplication; a bare QCoreApplication, or
// none at all, gives false.
bool HasGui()
{
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QString HexToBin(const QString& AText)
{
  // Indexed by a digit's value; each entry is that value's four binary digits.
  static const char* const CNibbles[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                           "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
  QString LResult;
  LResult.reserve(AText.size() * 4);
  for (const QChar LChar : AText)
  {
    // A negative value from HexDigitValue means the character is not a digit, and the whole
    // conversion stops with an empty result.
    const int LValue = HexDigitValue(LChar.toUpper().unicode());
    if (LValue < 0)
    {
      ShowErrorMessage(QStringLiteral("This is not hexadecimal number."));
      return QString();
    }
    LResult += QLatin1String(CNibbles[LValue]);
  }
  // Leading zeros go, but one digit always stays: "0A" gives "00001010" and then "1010", and "00"
  // gives "0". Empty input stays empty, since the loop bound is then -1.
  qsizetype LZeros = 0;
  while (LZeros < LResult.size() - 1 && LResult[LZeros] == u'0')
    ++LZeros;
  return LResult.mid(LZeros);
}

QString BinToHex(const QString& AText)
{
  for (const QChar LChar : AText)
    if (LChar != u'0' && LChar != u'1')
    {
      ShowErrorMessage(QStringLiteral("This is not binary number"));
      return QString();
    }
  // Pads on the left to a multiple of four digits: "101" gets one zero, becomes "0101" and gives
  // "5". A length that is already a multiple of four gets no padding, thanks to the outer % 4.
  const QString LPadded = QString((4 - AText.size() % 4) % 4, u'0') + AText;
  QString LResult;
  LResult.reserve(LPadded.size() / 4);
  for (qsizetype LIndex = 0; LIndex < LPadded.size(); LIndex += 4)
  {
    int LValue = 0;
    for (qsizetype LBit = 0; LBit < 4; ++LBit)
      LValue = LValue * 2 + (LPadded[LIndex + LBit] == u'1' ? 1 : 0);
    LResult += QChar(u"0123456789ABCDEF"[LValue]);
  }
  return LResult;
}

int64_t BinToInt(const QString& AText)
{
  // Leading zeros are skipped before the digits are counted, so a long run of zeros before the
  // number still passes. At most 32 significant digits always fit an int64_t.
  qsizetype LStart = 0;
  while (LStart < AText.size() && AText[LStart] == u'0')
    ++LStart;
  if (AText.size() - LStart > 32)
  {
    ShowErrorMessage(QStringLiteral("This binary number has more than 32 digits."));
    return 0;
  }
  int64_t LResult = 0;
  for (qsizetype LIndex = LStart; LIndex < AText.size(); ++LIndex)
    LResult = LResult * 2 + (AText[LIndex] == u'1' ? 1 : 0);
  return LResult;
}

QString IntToBin(int32_t AValue, int32_t ADigits)
{
  if (ADigits <= 0)
    return QString();
  QString LResult(ADigits, u'0');
  // Fills from the right, lowest bit first. IntToBin(5, 4) sets positions 3 and 1 and gives
  // "0101"; IntToBin(5, 2) stops when positions run out and gives "01". Zero or a negative value
  // leaves all zeros.
  for (int32_t LIndex = ADigits - 1; AValue > 0 && LIndex >= 0; --LIndex, AValue /= 2)
    if (AValue % 2 == 1)
      LResult[LIndex] = u'1';
  return LResult;
}

TColor HexColorToColor(const QString& AText)
{
  if (AText.size() != 7)
    return clNone;
  std::array<int, 6> LDigits{};
  for (int LIndex = 0; LIndex < 6; ++LIndex)
  {
    // Reads the digit pairs after the leading character: "#FF8000" gives red 255, green 128 and
    // blue 0.
    LDigits[LIndex] = HexDigitValue(AText[LIndex + 1].unicode());
    if (LDigits[LIndex] < 0)
      return clNone;
  }
  return RGB(uint8_t(LDigits[0] * 16 + LDigits[1]), uint8_t(LDigits[2] * 16 + LDigits[3]),
             uint8_t(LDigits[4] * 16 + LDigits[5]));
}

bool IsDarkColor(TColor AColor)
{
  const TColor LColor = ColorToRGB(AColor);
  const double LRed = GetRValue(LColor);
  const double LGreen = GetGValue(LColor);
  const double LBlue = GetBValue(LColor);
  // Squares of the channels, weighted mostly towards green. White gives 255 and is light, pure
  // blue gives about 66 and is dark, and pure green gives about 212 and is light.
  return std::sqrt(0.241 * LRed * LRed + 0.691 * LGreen * LGreen + 0.068 * LBlue * LBlue) < 130;
}

int32_t CompareVersions(const QString& AVersion1, const QString& AVersion2)
{
  QStringView LRest1(AVersion1);
  QStringView LRest2(AVersion2);
  // Takes the text up to the next dot (all of it when there is none) and moves ARest past that
  // dot. An empty or non-numeric part, including one past the end of the shorter version, counts
  // as -1.
  const auto LNextPart = [](QStringView& ARest)
  {
    const qsizetype LDot = ARest.indexOf(u'.');
    const QStringView LPart = LDot < 0 ? ARest : ARest.left(LDot);
    ARest = LDot < 0 ? QStringView() : ARest.mid(LDot + 1);
    int32_t LValue = -1;
    if (LPart.isEmpty() || !TryTextToInt32(LPart, LValue))
      LValue = -1;
    return LValue;
  };
  // Runs while either side has parts left: "1.2" against "1.2.0" compares 1 with 1, 2 with 2, then
  // -1 with 0, so 1 is returned.
  while (!LRest1.isEmpty() || !LRest2.isEmpty())
  {
    const int32_t LPart1 = LNextPart(LRest1);
    const int32_t LPart2 = LNextPart(LRest2);
    if (LPart1 < LPart2)
      return 1;
    if (LPart1 > LPart2)
      return -1;
  }
  return 0;
}

QString MakeValidFileName(const QString& AText, bool AKeepBlanks)
{
  QString LResult = AText;
  for (QChar& LChar : LResult)
    if ((LChar == u' ' && !AKeepBlanks) || QStringView(u"\"*/:<>?\\|").contains(LChar))
      LChar = u'_';
  return LResult.replace(QStringLiteral("__"), QStringLiteral("_"));
}

QString GetPathEllipsis(const QString& AText, const QFont& AFont, int32_t ALeft, int32_t ARight)
{
  if (!HasGui())
    return AText;
  // Narrow or inverted bounds still get 10 pixels.
  const int LWidth = std::max(ARight - ALeft, 10);
  const QFontMetrics LMetrics(AFont);
  if (LMetrics.horizontalAdvance(AText) <= LWidth)
    return AText;
  // Both slash kinds count as separators.
  QList<qsizetype> LSeparators;
  for (qsizetype LIndex = 0; LIndex < AText.size(); ++LIndex)
    if (AText[LIndex] == u'/' || AText[LIndex] == u'\\')
      LSeparators.append(LIndex);
  const QString LEllipsis = QStringLiteral("...");
  if (!LSeparators.isEmpty())
  {
    // Folders go from the one before the last part towards the start.
    const QString LLast = AText.mid(LSeparators.last());
    // LLast starts at the last separator and so keeps it. For "/home/user/docs/file.txt" the
    // candidates are "/home/user/.../file.txt", "/home/.../file.txt" and "/.../file.txt"; the
    // first one that fits is returned.
    for (qsizetype LKeep = LSeparators.size() - 2; LKeep >= 0; --LKeep)
    {
      const QString LCandidate = AText.left(LSeparators[LKeep] + 1) + LEllipsis + LLast;
      if (LMetrics.horizontalAdvance(LCandidate) <= LWidth)
        return LCandidate;
    }
    // When even the root prefix is too wide, only "..." and the last part are kept, cut at the
    // right if they are still too wide.
    const QString LShort = LEllipsis + LLast;
    if (LMetrics.horizontalAdvance(LShort) <= LWidth)
      return LShort;
    return LMetrics.elidedText(LShort, Qt::ElideRight, LWidth);
  }
  // A text with no separator is shortened in its middle.
  return LMetrics.elidedText(AText, Qt::ElideMiddle, LWidth);
}

QString RemoveAmpersands(const QString& AText)
{
  QString LResult = AText;
  return LResult.remove(u'&');
}

bool IsExtInFilter(const QString& AExtension, const QString& AFilter)
{
  // ".txt" gives the mask "*.txt", which matches "*.TXT" in "*.log;*.TXT" but not " *.txt" with
  // its leading blank.
  const QString LMask = u'*' + LowerCodeUnits(AExtension);
  for (const QString& LPart : AFilter.split(u';'))
    if (LowerCodeUnits(LPart) == LMask)
      return true;
  return false;
}

bool IntegerInArray(int32_t AValue, const QList<int32_t>& AValues)
{
  return AValues.contains(AValue);
}

int32_t PostInc(int32_t& ACounter)
{
  // 2147483647 comes back as itself and leaves the counter at -2147483648.
  const int32_t LValue = ACounter;
  // Wraps at the top instead of overflowing.
  ACounter = int32_t(uint32_t(ACounter) + 1u);
  return LValue;
}

namespace
{

// Which keys our windows saw go down and not up again. Installed on the
// application as soon as one exists.
class TKeyStateFilter : public QObject
{
public:
  using QObject::QObject;

  // Codes of 256 or more always read as up.
  bool IsDown(uint16_t AKey) const { return AKey < FDown.size() && FDown[AKey]; }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    switch (AEvent->type())
    {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    {
      const auto* LEvent = static_cast<QKeyEvent*>(AEvent);
      const uint16_t LKey = QtKeyToVirtualKey(LEvent->key(), LEvent->modifiers(), LEvent->nativeScanCode());
      // Code 0 is not recorded. Auto-repeated releases are ignored, so a held key stays down
      // between its repeats.
      if (LKey > 0 && LKey < FDown.size() && !(AEvent->type() == QEvent::KeyRelease && LEvent->isAutoRepeat()))
        FDown[LKey] = AEvent->type() == QEvent::KeyPress;
      break;
    }
    // Releases while another program has the focus never reach us.
    case QEvent::ApplicationDeactivate: FDown.fill(false); break;
    default: break;
    }
    // The base filter lets every event go on to its target; this filter only watches.
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  // Indexed by virtual-key code.
  std::array<bool, 256> FDown{};
};

TKeyStateFilter* KeyStateFilter()
{
  // QPointer clears itself when the application, which is the filter's parent, deletes the filter,
  // so a later application gets a new one.
  static QPointer<TKeyStateFilter> LFilter;
  if (!LFilter && QCoreApplication::instance())
  {
    LFilter = new TKeyStateFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(LFilter);
  }
  return LFilter;
}

void InstallKeyStateFilter()
{
  KeyStateFilter();
}

} // namespace

// Runs each time a QCoreApplication is constructed, so key events are seen from the start.
Q_COREAPP_STARTUP_FUNCTION(InstallKeyStateFilter)

bool IsKeyDown(uint16_t AKey)
{
  if (HasGui())
  {
    // Shift, Ctrl and Alt, and the codes 0xA0 to 0xA5 grouped with them here, come from the window
    // system's current modifiers. These also see presses made while another program had the focus.
    const Qt::KeyboardModifiers LModifiers = QGuiApplication::queryKeyboardModifiers();
    switch (AKey)
    {
    case vkShift:
    case 0xA0:
    case 0xA1: return LModifiers.testFlag(Qt::ShiftModifier);
    case vkControl:
    case 0xA2:
    case 0xA3: return LModifiers.testFlag(Qt::ControlModifier);
    case vkMenu:
    case 0xA4:
    case 0xA5: return LModifiers.testFlag(Qt::AltModifier);
    default: break;
    }
  }
  // Without a GUI every key, modifiers included, comes from the filter. With no application at all
  // the filter is null and the answer is false.
  const TKeyStateFilter* LFilter = KeyStateFilter();
  return LFilter && LFilter->IsDown(AKey);
}

namespace
{

// The specific rights of a file and what they need here.
constexpr uint32_t CReadRights = 0x0001 | 0x0008;                             // data or listing, extended attributes
constexpr uint32_t CWriteRights = 0x0002 | 0x0004 | 0x0010 | 0x0040 | 0x0100; // data, append, attributes, children
constexpr uint32_t CExecuteRights = 0x0020;                                   // execute or traverse
constexpr uint32_t CDeleteRight = 0x00010000;
constexpr uint32_t COwnerRights = 0x00040000 | 0x00080000; // change permissions or owner

bool AccessAllowed(uint32_t AAccess, const QByteArray& APath)
{
  // Generic bits widen to their file-specific sets first. GENERIC_READ adds FILE_GENERIC_READ,
  // whose 0x0089 part hits only the read rights, so it asks for R_OK. GENERIC_ALL adds
  // FILE_ALL_ACCESS, which also carries the delete and owner rights.
  uint32_t LAccess = AAccess;
  if (LAccess & GENERIC_ALL)
    LAccess |= FILE_ALL_ACCESS;
  if (LAccess & GENERIC_READ)
    LAccess |= FILE_GENERIC_READ;
  if (LAccess & GENERIC_WRITE)
    LAccess |= FILE_GENERIC_WRITE;
  if (LAccess & GENERIC_EXECUTE)
    LAccess |= FILE_GENERIC_EXECUTE;
  int LMode = 0;
  if (LAccess & CReadRights)
    LMode |= R_OK;
  if (LAccess & CWriteRights)
    LMode |= W_OK;
  if (LAccess & CExecuteRights)
    LMode |= X_OK;
  // AT_EACCESS checks with the effective user and group. When no read, write or execute right is
  // asked for, only the file's existence is checked.
  if (::faccessat(AT_FDCWD, APath.constData(), LMode == 0 ? F_OK : LMode, AT_EACCESS) != 0)
    return false;
  if (LAccess & COwnerRights)
  {
    struct stat LStat;
    // Only root or the file's owner passes when permission or owner changes are asked for.
    if (::stat(APath.constData(), &LStat) != 0 || (::geteuid() != 0 && LStat.st_uid != ::geteuid()))
      return false;
  }
  if (LAccess & CDeleteRight)
  {
    // Removing an entry is a right on the folder that holds it.
    const QByteArray LParent = QFile::encodeName(QFileInfo(QFile::decodeName(APath)).absolutePath());
    // Needs write and search rights on the parent folder.
    if (::faccessat(AT_FDCWD, LParent.constData(), W_OK | X_OK, AT_EACCESS) != 0)
      return false;
  }
  return true;
}

} // namespace

bool CheckFileAccess(uint32_t AAccess, const QString& AFileName)
{
  if (AFileName.isEmpty())
    return false;
  // errno is saved and restored, so callers still see the value they had before the check.
  const int LError = errno;
  const bool LResult = AccessAllowed(AAccess, QFile::encodeName(AFileName));
  errno = LError;
  return LResult;
}

namespace
{

// Empties the open folder AFolder. Entries are looked at without following
// links; a folder on another device than ADevice is a mount point and is
// not entered.
bool RemoveFolderContents(int AFolder, dev_t ADevice)
{
  // fdopendir takes over the descriptor it is given, and closedir closes it. The duplicate keeps
  // AFolder open for the fstatat and unlinkat calls below; the caller closes AFolder.
  const int LListFd = ::dup(AFolder);
  if (LListFd < 0)
    return false;
  DIR* LDir = ::fdopendir(LListFd);
  if (!LDir)
  {
    ::close(LListFd);
    return false;
  }
  // All names are read before any is removed, so the folder is not changed while readdir lists it.
  QList<QByteArray> LNames;
  while (const dirent* LEntry = ::readdir(LDir))
  {
    const QByteArray LName(LEntry->d_name);
    if (LName != "." && LName != "..")
      LNames.append(LName);
  }
  ::closedir(LDir);
  for (const QByteArray& LName : LNames)
  {
    struct stat LStat;
    // With AT_SYMLINK_NOFOLLOW a link is never S_ISDIR, so the link itself is unlinked below.
    if (::fstatat(AFolder, LName.constData(), &LStat, AT_SYMLINK_NOFOLLOW) != 0)
      return false;
    if (S_ISDIR(LStat.st_mode))
    {
      // A mount point fails the whole removal instead of being skipped, so the folders above it
      // stay.
      if (LStat.st_dev != ADevice)
        return false;
      // O_NOFOLLOW makes the open fail if the entry became a link after fstatat.
      const int LSub = ::openat(AFolder, LName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (LSub < 0)
        return false;
      const bool LEmptied = RemoveFolderContents(LSub, ADevice);
      ::close(LSub);
      // A subfolder is removed only once it is empty.
      if (!LEmptied || ::unlinkat(AFolder, LName.constData(), AT_REMOVEDIR) != 0)
        return false;
    }
    else if (::unlinkat(AFolder, LName.constData(), 0) != 0)
      return false;
  }
  return true;
}

} // namespace

bool RemoveDirectoryTree(const QString& AFolder)
{
  QString LPath = AFolder;
  // Trailing slashes go so that lstat sees the entry itself: "/tmp/x/" becomes "/tmp/x", while
  // "///" becomes "/" and is refused.
  while (LPath.size() > 1 && LPath.endsWith(u'/'))
    LPath.chop(1);
  if (LPath.isEmpty() || LPath == QLatin1String("/"))
    return false;
  const QByteArray LName = QFile::encodeName(LPath);
  struct stat LStat;
  if (::lstat(LName.constData(), &LStat) != 0)
    return false;
  // A link given as the folder: the link goes, its target stays.
  if (S_ISLNK(LStat.st_mode))
    return ::unlink(LName.constData()) == 0;
  if (!S_ISDIR(LStat.st_mode))
    return false;
  const int LFolder = ::open(LName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (LFolder < 0)
    return false;
  // Every subfolder's device is compared against this folder's own device.
  const bool LEmptied = RemoveFolderContents(LFolder, LStat.st_dev);
  ::close(LFolder);
  // The folder itself goes last, once it is empty.
  return LEmptied && ::rmdir(LName.constData()) == 0;
}

namespace
{

QHash<QString, int32_t>& IconIndexes()
{
  // Maps an icon key to its position in SystemImageList, so each icon is added to the list only
  // once.
  static QHash<QString, int32_t> LIndexes;
  return LIndexes;
}

// The theme's icon, else the style's file or folder icon.
QIcon LookUpIcon(const QString& AKey, bool AFolder, const QMimeType& AMimeType)
{
  QIcon LIcon = QIcon::fromTheme(AKey);
  if (LIcon.isNull() && !AFolder)
    LIcon = QIcon::fromTheme(AMimeType.genericIconName());
  if (LIcon.isNull())
    LIcon = QFileIconProvider().icon(AFolder ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
  return LIcon;
}

int32_t IndexOfIcon(bool AFolder, bool AOpen, const QMimeType& AMimeType)
{
  // Folders share the keys "folder" and "folder-open", and files share one key per MIME icon name,
  // so all files of one type get the same index.
  const QString LKey = AFolder ? QString::fromLatin1(AOpen ? "folder-open" : "folder") : AMimeType.iconName();
  if (const auto LFound = IconIndexes().constFind(LKey); LFound != IconIndexes().constEnd())
    return *LFound;
  const QIcon LIcon = LookUpIcon(LKey, AFolder, AMimeType);
  // A null icon is not cached, so the next call looks it up again.
  if (LIcon.isNull())
    return -1;
  const int32_t LIndex = SystemImageList().Add(LIcon);
  IconIndexes().insert(LKey, LIndex);
  return LIndex;
}

} // namespace

TImageList& SystemImageList()
{
  // Created on first use, with 16 by 16 pixel icons.
  static TImageList LList(16, 16);
  return LList;
}

int32_t GetSysImageIndex(const QString& AFileName)
{
  // With SHGFI_USEFILEATTRIBUTES only the name's extension decides the icon.
  return GetIconIndex(AFileName, FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES);
}

int32_t GetIconIndex(const QString& APath, uint32_t AAttributes, uint32_t AFlags)
{
  // Icons and the style's fallback icons need the widget application.
  if (APath.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return -1;
  const QMimeDatabase LDatabase;
  const bool LOpen = AFlags & SHGFI_OPENICON;
  // Attribute mode, where the file need not exist: the folder bit picks a folder icon; otherwise
  // the MIME type comes from the extension alone.
  if (AFlags & SHGFI_USEFILEATTRIBUTES)
  {
    const bool LFolder = AAttributes & FILE_ATTRIBUTE_DIRECTORY;
    return IndexOfIcon(LFolder, LOpen,
                       LFolder ? QMimeType() : LDatabase.mimeTypeForFile(APath, QMimeDatabase::MatchExtension));
  }
  const QFileInfo LInfo(APath);
  if (!LInfo.exists())
    return -1;
  // Path mode: mimeTypeForFile on a QFileInfo may also look at the file's content.
  return IndexOfIcon(LInfo.isDir(), LOpen, LInfo.isDir() ? QMimeType() : LDatabase.mimeTypeForFile(LInfo));
}

int32_t GetOverlayIconIndex(const QString& /*APath*/, uint32_t /*AAttributes*/, uint32_t /*AFlags*/)
{
  return -1;
}

bool OpenWithShell(const QString& ADocument, const QString& AProgram)
{
  if (ADocument.isEmpty() && AProgram.isEmpty())
    return false;
  QStringList LArguments;
  if (!ADocument.isEmpty())
    // A name that begins with "-" would be read as an option.
    LArguments << (ADocument.startsWith(u'-') ? QStringLiteral("./") + ADocument : ADocument);
  // With no document, the program starts without arguments.
  return StartProcess(AProgram.isEmpty() ? QStringLiteral("xdg-open") : AProgram, LArguments);
}

void WriteUniIniStrings(const QString& ASection, const QStringList& AStrings)
{
  if (!AppParams.UseIni)
    return;
  TIniFile LIniFile(GetAppFilename(TAppFileType::aftUniIni), QStringConverter::Utf16LE);
  // The section is cleared first, so keys left by a longer earlier list do not stay: three strings
  // written after five leave only the keys "0" to "2".
  LIniFile.EraseSection(ASection);
  for (qsizetype LIndex = 0; LIndex < AStrings.size(); ++LIndex)
    LIniFile.WriteString(ASection, QString::number(LIndex), AStrings[LIndex]);
  LIniFile.UpdateFile();
}
