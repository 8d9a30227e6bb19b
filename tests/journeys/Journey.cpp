/*
 * Drives a program under test through journeys, sentences of words that each either act as a
 * person would or check what must hold, run one at a time by Run. Prepare fills a working folder
 * with known files and keeps their exact bytes in FOriginals. Launch starts the program with an
 * environment of its own from Environment, and State reads back the JSON state file whose path
 * that environment names, accepting it only when its pid is FFirstPid. Actions go through FDesk
 * (clicks, drags, keys), and Handled then waits until the program's input count catches up. Checks
 * poll a condition with WaitFor until it holds or time runs out, and the condition's last reason
 * becomes the error. Prepare must come before any sentence that names a copied file, and a launch
 * or start before anything that reads the state.
 */
#include "Journey.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QThread>
#include <algorithm>
#include <array>
#include <sys/stat.h>

namespace
{

// The real files every journey finds in its working folder, by name.
struct TSource
{
  // Name is the file's name in the working folder and its key in FOriginals; Path is the system
  // file Prepare reads its bytes from.
  const char* Name;
  const char* Path;
  // When set, Prepare reads Path as UTF-8 and writes it out again as UTF-16LE with a byte-order
  // mark, so the copy's bytes differ from the source's.
  bool Utf16 = false;
};
// Prepare copies these in this order and fails on the first one that cannot be read; two entries
// may share a source, as utf16.txt reads the same file as BSD.
constexpr TSource CSources[] = {{"GPL-3", "/usr/share/common-licenses/GPL-3"},
                                {"Apache-2.0", "/usr/share/common-licenses/Apache-2.0"},
                                {"BSD", "/usr/share/common-licenses/BSD"},
                                {"stdio.h", "/usr/include/stdio.h"},
                                // A picture of 1000 x 800 pixels.
                                {"sprites.png", "/usr/share/qt6/doc/global/template/images/sprites-combined.png"},
                                // A manual of 36 pages.
                                {"libtasn1.pdf", "/usr/share/doc/libtasn1-doc/libtasn1.pdf"},
                                // The country codes as JSON, in one object of indented lines.
                                {"iso_3166-1.json", "/usr/share/iso-codes/json/iso_3166-1.json"},
                                // The BSD licence written as UTF-16 with its byte-order mark.
                                {"utf16.txt", "/usr/share/common-licenses/BSD", true}};

// Milliseconds WaitFor sleeps between two tries of its condition.
constexpr int CPollInterval = 50;
// Milliseconds SecondStart allows a second instance to end before it is killed and the step fails.
constexpr int CSecondStartTimeout = 60000;

// The text of each paragraph of an HTML page, tags stripped and entities
// decoded (a non-breaking space is a space).
QStringList ParagraphTexts(const QString& AHtml)
{
  // The lazy group with DotMatchesEverything ends each paragraph at its first </p>, across line
  // breaks; a space or > must follow the p, so <pre> or <param> opens no paragraph.
  static const QRegularExpression LParagraph(QStringLiteral("<p(?:\\s[^>]*)?>(.*?)</p>"),
                                             QRegularExpression::DotMatchesEverythingOption);
  // Tags are stripped before entities are decoded, so "&lt;b&gt;" turns into the text "<b>" and is
  // not removed as a tag.
  static const QRegularExpression LTag(QStringLiteral("<[^>]*>"));
  // Decimal or hex character references and lower-case names; the whole match, ampersand to
  // semicolon, is what gets replaced.
  static const QRegularExpression LEntity(QStringLiteral("&(#x?[0-9A-Fa-f]+|[a-z]+);"));
  QStringList LTexts;
  for (auto LMatch = LParagraph.globalMatch(AHtml); LMatch.hasNext();)
  {
    // captured returns a copy, so remove strips the tags from this paragraph's body only.
    const QString LBody = LMatch.next().captured(1).remove(LTag);
    QString LText;
    qsizetype LAt = 0;
    // LAt marks the first character of the body not yet copied; the text before each entity is
    // copied as it stands, then the entity's character. Example: "a&amp;b" gives "a", then "&",
    // and the "b" after the last entity is added below.
    for (auto LEntities = LEntity.globalMatch(LBody); LEntities.hasNext();)
    {
      const QRegularExpressionMatch LOne = LEntities.next();
      LText += LBody.mid(LAt, LOne.capturedStart() - LAt);
      const QString LName = LOne.captured(1);
      if (LName.startsWith(u'#'))
      {
        // "#233" is read in base 10 from after the '#', "#xE9" in base 16 from after "#x", and the
        // number becomes one character.
        const bool LHex = LName.startsWith(QLatin1String("#x"));
        LText += QString::fromUcs4(
            std::array<char32_t, 1>{char32_t(LName.mid(LHex ? 2 : 1).toUInt(nullptr, LHex ? 16 : 10))}.data(), 1);
      }
      else
      {
        // nbsp maps to a plain space so that a paragraph can equal the plain line it was made
        // from.
        const std::pair<const char*, char16_t> CNamed[] = {{"nbsp", u' '}, {"amp", u'&'},  {"lt", u'<'},
                                                           {"gt", u'>'},   {"quot", u'"'}, {"apos", u'\''}};
        const auto LFound = std::find_if(std::begin(CNamed), std::end(CNamed),
                                         [&LName](const auto& AItem) { return LName == QLatin1String(AItem.first); });
        // A name not in the table is kept as written, so "&copy;" stays "&copy;".
        LText += LFound == std::end(CNamed) ? LOne.captured(0) : QString(QChar(LFound->second));
      }
      LAt = LOne.capturedEnd();
    }
    // The text after the last entity, or the whole body when it has none.
    LTexts.append(LText + LBody.mid(LAt));
  }
  return LTexts;
}

// Words of a sentence; "quoted text" is one word, with \n and \t in it.
QStringList Words(const QString& ASentence)
{
  QStringList LWords;
  QString LWord;
  // LQuoted is true between an opening and a closing quote; an unclosed quote runs to the end of
  // the sentence.
  bool LQuoted = false;
  // An opening quote sets this, so "" yields an empty word, and a quote in mid-word continues the
  // same word: a"b c" gives one word "ab c".
  bool LInWord = false;
  for (qsizetype LIndex = 0; LIndex < ASentence.size(); ++LIndex)
  {
    const QChar LChar = ASentence[LIndex];
    if (LQuoted)
    {
      // A closing quote ends the quoting but not the word, so text right after it joins the same
      // word.
      if (LChar == u'"')
        LQuoted = false;
      else if (LChar == u'\\' && LIndex + 1 < ASentence.size())
      {
        // A backslash takes the next character; n and t become a newline and a tab, anything else
        // is kept as is, so \" puts a quote into the word.
        const QChar LNext = ASentence[++LIndex];
        LWord += LNext == u'n' ? QChar(u'\n') : LNext == u't' ? QChar(u'\t') : LNext;
      }
      else
        LWord += LChar;
    }
    else if (LChar == u' ')
    {
      // Only a word begun by a character or a quote is appended, so several spaces in a row give
      // no empty words.
      if (LInWord)
        LWords.append(LWord);
      LWord.clear();
      LInWord = false;
    }
    else if (LChar == u'"')
      LQuoted = LInWord = true;
    else
    {
      LWord += LChar;
      LInWord = true;
    }
  }
  // The last word has no space after it to end it.
  if (LInWord)
    LWords.append(LWord);
  return LWords;
}

// Walks a dotted path such as "editor.rect": a numeric part indexes an array, any other part names
// an object member, and empty parts from doubled dots are skipped. A step that finds nothing gives
// an undefined value, and every later step stays undefined, since an undefined value's object is
// empty.
QJsonValue At(const QJsonValue& AValue, const QString& APath)
{
  QJsonValue LValue = AValue;
  for (const QString& LPart : APath.split(u'.', Qt::SkipEmptyParts))
  {
    bool LNumber = false;
    const int LIndex = LPart.toInt(&LNumber);
    // A numeric part on an object looks up a member with that name, so "0" works on both kinds of
    // container.
    LValue = LNumber && LValue.isArray() ? LValue.toArray().at(LIndex) : LValue.toObject().value(LPart);
  }
  return LValue;
}

// The text the checks compare against: an absent value reads "(none)", arrays and objects compact
// JSON. Numbers go through QString::number, so 3.0 reads "3" and 1234567 reads "1.23457e+06".
QString Text(const QJsonValue& AValue)
{
  if (AValue.isBool())
    return AValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (AValue.isDouble())
    return QString::number(AValue.toDouble());
  if (AValue.isString())
    return AValue.toString();
  if (AValue.isUndefined())
    return QStringLiteral("(none)");
  if (AValue.isNull())
    return QStringLiteral("null");
  return QString::fromUtf8(AValue.isArray() ? QJsonDocument(AValue.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(AValue.toObject()).toJson(QJsonDocument::Compact));
}

// A rect is [x, y, width, height]; halving the sizes rounds down, so [10, 20, 31, 9] gives the
// point (25, 24).
QPoint Centre(const QJsonValue& ARect)
{
  const QJsonArray LRect = ARect.toArray();
  return {LRect.at(0).toInt() + LRect.at(2).toInt() / 2, LRect.at(1).toInt() + LRect.at(3).toInt() / 2};
}

// Only four entries with a width and height above zero count, so a missing, short or zero-sized
// rect is never clicked and the caller keeps waiting.
bool HasRect(const QJsonValue& ARect)
{
  const QJsonArray LRect = ARect.toArray();
  return LRect.size() == 4 && LRect.at(2).toInt() > 0 && LRect.at(3).toInt() > 0;
}

// For error messages: the size and the last 120 bytes, with newlines written as \n so that the
// message stays on one line.
QString Shown(const QByteArray& ABytes)
{
  QString LText = QString::fromUtf8(ABytes.right(120));
  LText.replace(u'\n', QStringLiteral("\\n"));
  return QStringLiteral("%1 bytes, ending \"%2\"").arg(ABytes.size()).arg(LText);
}

} // namespace

// The program's path comes from the environment; Prepare fails when it names nothing executable,
// and a "program copied to" sentence may later replace it.
TJourneyRun::TJourneyRun(TDesk& ADesk) : FDesk(ADesk), FProgram(qEnvironmentVariable("SCRIVORA_JOURNEY_PROGRAM")) {}

// Only the first instance is stopped here, the second being waited for inside SecondStart:
// terminate sends SIGTERM, then 3 s are allowed, then kill and up to 5 s more.
TJourneyRun::~TJourneyRun()
{
  if (!FFirst || FFirst->state() == QProcess::NotRunning)
    return;
  // By its pid; a last question of the program is not answered.
  FFirst->terminate();
  if (!FFirst->waitForFinished(3000))
  {
    FFirst->kill();
    FFirst->waitForFinished(5000);
  }
}

// Joins AName to Work() with a slash; a name holding slashes, such as "afolder/inner.txt", reaches
// into a subfolder.
QString TJourneyRun::Path(const QString& AName) const
{
  return Work() + u'/' + AName;
}

// Builds the desk under FRoot: a home with its XDG folders, a runtime folder only its owner may
// enter, and the working folder filled with copies of the system files plus two files made here.
// The bytes of each file written, except inner.txt, are kept in FOriginals, which the file, html
// and pdf checks and Expected compare against. Returns false with a message on the first source
// that cannot be read or copy that cannot be written.
bool TJourneyRun::Prepare(QString& AError)
{
  if (FProgram.isEmpty() || !QFileInfo(FProgram).isExecutable())
  {
    AError = QStringLiteral("SCRIVORA_JOURNEY_PROGRAM names no program: ") + FProgram;
    return false;
  }
  // mkpath makes every missing parent too, so these lines also make home and the working folder.
  for (const char* LFolder : {"home/.config", "home/.cache", "home/.local/share", "work/afolder"})
    QDir().mkpath(FRoot.filePath(QString::fromLatin1(LFolder)));
  // XDG_RUNTIME_DIR must belong to its owner alone; Qt warns about a runtime folder with wider
  // permissions.
  QDir().mkpath(FRoot.filePath(QStringLiteral("run")));
  ::chmod(QFile::encodeName(FRoot.filePath(QStringLiteral("run"))).constData(), 0700);
  for (const TSource& LSource : CSources)
  {
    QFile LIn(QString::fromLatin1(LSource.Path));
    if (!LIn.open(QIODevice::ReadOnly))
    {
      AError = QStringLiteral("missing real file ") + LIn.fileName();
      return false;
    }
    QByteArray LBytes = LIn.readAll();
    // UTF-16LE with the mark, so the copy starts with the bytes FF FE that Expected looks for.
    if (LSource.Utf16)
    {
      QStringEncoder LEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
      LBytes = LEncoder.encode(QString::fromUtf8(LBytes));
    }
    QFile LOut(Path(QString::fromLatin1(LSource.Name)));
    if (!LOut.open(QIODevice::WriteOnly) || LOut.write(LBytes) != LBytes.size())
    {
      AError = QStringLiteral("cannot write ") + LOut.fileName();
      return false;
    }
    // The bytes written, so the UTF-16 copy is remembered in UTF-16 and "file utf16.txt unchanged"
    // compares like for like.
    FOriginals.insert(QString::fromLatin1(LSource.Name), LBytes);
  }
  // inner.txt is not kept in FOriginals, so in Expected its name counts as literal text, and "file
  // ... unchanged" compares it with nothing.
  QFile LInner(Path(QStringLiteral("afolder/inner.txt")));
  LInner.open(QIODevice::WriteOnly);
  LInner.write("a file in a folder\n");
  // A German line in Latin-1: its bytes are no UTF-8, so it opens as ANSI.
  const QByteArray LLatin1("Gr\xFC\xDF"
                           "e aus K\xF6ln\n");
  QFile LLatin1File(Path(QStringLiteral("latin1.txt")));
  if (!LLatin1File.open(QIODevice::WriteOnly) || LLatin1File.write(LLatin1) != LLatin1.size())
  {
    AError = QStringLiteral("cannot write ") + LLatin1File.fileName();
    return false;
  }
  FOriginals.insert(QStringLiteral("latin1.txt"), LLatin1);
  return true;
}

// Starts from an empty environment, so only the variables set here reach the program: nothing from
// the session the tests run in leaks through. Launch and SecondStart both use it, so both
// instances share the home, the runtime folder and the state file.
QProcessEnvironment TJourneyRun::Environment() const
{
  // Nothing of the session the tests run in: a fresh home on the desk.
  QProcessEnvironment LEnvironment;
  const QString LHome = FRoot.filePath(QStringLiteral("home"));
  const QString LPath = qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin"));
  // After fake-terminal, FRoot/bin comes first so that its x-terminal-emulator is found before any
  // system one; PATH falls back to /usr/bin:/bin when unset.
  LEnvironment.insert(QStringLiteral("PATH"),
                      FFakeTerminal ? FRoot.filePath(QStringLiteral("bin")) + u':' + LPath : LPath);
  // A fixed locale, so text and file names are handled the same whatever the host's locale is.
  LEnvironment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  LEnvironment.insert(QStringLiteral("DISPLAY"), FDesk.Display());
  // Forces Qt's X11 backend so the program draws on the desk's display named just above.
  LEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  LEnvironment.insert(QStringLiteral("HOME"), LHome);
  LEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), LHome + QStringLiteral("/.config"));
  LEnvironment.insert(QStringLiteral("XDG_CACHE_HOME"), LHome + QStringLiteral("/.cache"));
  LEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), LHome + QStringLiteral("/.local/share"));
  LEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRoot.filePath(QStringLiteral("run")));
  // The program is told to write its state here; State reads the same file.
  LEnvironment.insert(QStringLiteral("SCRIVORA_TEST_STATE"), FRoot.filePath(QStringLiteral("state.json")));
  if (FSpeechEngine)
  {
    // The engine built with the tests, beside the program in the build.
    LEnvironment.insert(QStringLiteral("QT_PLUGIN_PATH"),
                        QFileInfo(FProgram).absolutePath() + QStringLiteral("/tests/plugins"));
    // The log path is set only after a speech-engine sentence, like the plugin path above.
    LEnvironment.insert(QStringLiteral("SCRIVORA_TEST_SPEECH_LOG"), FRoot.filePath(QStringLiteral("speech.log")));
  }
  return LEnvironment;
}

// A word that does not start with '-' and names an existing entry of the working folder becomes
// its full path, so "BSD" turns into Path("BSD"). Options and names not there yet pass unchanged;
// such a relative name then resolves against the working directory, which both starts set to
// Work().
QStringList TJourneyRun::ProgramArguments(const TArguments& AArguments) const
{
  // A name of the working folder is given as its full path.
  QStringList LArguments;
  for (const QString& LArgument : AArguments)
    LArguments.append(!LArgument.startsWith(u'-') && QFileInfo::exists(Path(LArgument)) ? Path(LArgument) : LArgument);
  return LArguments;
}

// Reads the file anew at each call, so every poll of WaitFor sees the program's latest write. A
// missing or unreadable file, invalid JSON, or a state of another pid all give an empty object;
// checks use isEmpty to tell "no state yet" from a state that lacks an item.
QJsonObject TJourneyRun::State() const
{
  QFile LFile(FRoot.filePath(QStringLiteral("state.json")));
  if (!LFile.open(QIODevice::ReadOnly))
    return {};
  const QJsonObject LState = QJsonDocument::fromJson(LFile.readAll()).object();
  // A state a program before this one left is no state of this one.
  return int64_t(LState.value(QStringLiteral("pid")).toDouble()) == FFirstPid ? LState : QJsonObject();
}

// Const, yet it updates FFirst: a zero-timeout wait collects a process that has ended, so the
// answer is current at each call; false before any launch.
bool TJourneyRun::Running() const
{
  if (!FFirst)
    return false;
  // Without an event loop the process is looked at only when asked.
  if (FFirst->state() != QProcess::NotRunning)
    FFirst->waitForFinished(0);
  return FFirst->state() != QProcess::NotRunning;
}

// Tries ACondition, then sleeps CPollInterval and tries again until it holds or AMilliseconds have
// passed; it is always tried at least once, even with no time at all. The condition fills its
// reason on each try, and on failure the last one goes into AError with the time in whole seconds,
// so 1500 ms reads "not within 1 s".
bool TJourneyRun::WaitFor(const std::function<bool(QString& AWhy)>& ACondition, QString& AError, int AMilliseconds)
{
  const QDeadlineTimer LDeadline(AMilliseconds);
  QString LWhy;
  for (;;)
  {
    // Keeps the exit code once, at the first poll that finds the program ended; each Launch resets
    // FFirstExit to -1.
    if (FFirst && !Running() && FFirstExit < 0)
      FFirstExit = FFirst->exitCode();
    if (ACondition(LWhy))
      return true;
    if (LDeadline.hasExpired())
      break;
    QThread::msleep(CPollInterval);
  }
  AError = QStringLiteral("not within %1 s: %2").arg(AMilliseconds / 1000).arg(LWhy);
  return false;
}

// Edits the settings file as text before a start, expecting CRLF line endings: it is read with any
// UTF-8 byte-order mark removed and split on CRLF, and written back with the mark and CRLF after
// every line. Needs exactly three words, SECTION KEY VALUE, where VALUE is one word unless quoted.
bool TJourneyRun::WriteSetting(const TArguments& AArguments, QString& AError)
{
  if (AArguments.size() != 3)
  {
    AError = QStringLiteral("setting SECTION KEY VALUE");
    return false;
  }
  const QString LFolder = FRoot.filePath(QStringLiteral("home/.config/scrivora"));
  QDir().mkpath(LFolder);
  ::chmod(QFile::encodeName(LFolder).constData(), 0700);
  QFile LFile(LFolder + QStringLiteral("/scrivora.ini"));
  QStringList LLines;
  if (LFile.open(QIODevice::ReadOnly))
  {
    QByteArray LBytes = LFile.readAll();
    if (LBytes.startsWith("\xEF\xBB\xBF"))
      LBytes.remove(0, 3);
    // Blank lines are dropped here, so the rewritten file has none.
    LLines = QString::fromUtf8(LBytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    LFile.close();
  }
  const QString LSection = u'[' + AArguments[0] + u']';
  const QString LEntry = AArguments[1] + u'=' + AArguments[2];
  // The header must equal a whole line, so a header with spaces around it is not found and a
  // second one is appended.
  qsizetype LAt = LLines.indexOf(LSection);
  if (LAt < 0)
  {
    // A missing section goes at the end of the file with its one entry.
    LLines << LSection << LEntry;
  }
  else
  {
    // Looks through the section's lines up to the next header for a line starting KEY=. Example:
    // [a], x=1, [b] with a y 2 stops at [b] and inserts there, giving [a], x=1, y=2, [b].
    qsizetype LIndex = LAt + 1;
    for (; LIndex < LLines.size() && !LLines[LIndex].startsWith(u'['); ++LIndex)
      if (LLines[LIndex].startsWith(AArguments[1] + u'='))
        break;
    // The loop stops on the matching line, on a header, or at the end; only the first case passes
    // this test and replaces the line.
    if (LIndex < LLines.size() && !LLines[LIndex].startsWith(u'['))
      LLines[LIndex] = LEntry;
    else
      LLines.insert(LIndex, LEntry);
  }
  if (!LFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    AError = QStringLiteral("cannot write ") + LFile.fileName();
    return false;
  }
  // The byte-order mark first, then the lines in UTF-8, each ended by CRLF.
  LFile.write("\xEF\xBB\xBF" + (LLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  return true;
}

// Starts the program without waiting for its window, for journeys where a question may come first.
// The previous QProcess, if any, is replaced, which is why a running instance is refused. FInputs
// goes back to 0 so that Handled counts this instance's inputs alone.
bool TJourneyRun::Launch(const TArguments& AArguments, QString& AError)
{
  if (Running())
  {
    AError = QStringLiteral("the program runs already");
    return false;
  }
  FFirst = std::make_unique<QProcess>();
  FFirst->setProcessEnvironment(Environment());
  FFirst->setWorkingDirectory(Work());
  // Into a file: a pipe nobody reads would stop the program once full.
  FFirst->setStandardOutputFile(FRoot.filePath(QStringLiteral("program.log")), QIODevice::Append);
  FFirst->setStandardErrorFile(FRoot.filePath(QStringLiteral("program.log")), QIODevice::Append);
  // -1 marks the exit code as not yet seen by WaitFor.
  FFirstExit = -1;
  FFirst->start(FProgram, ProgramArguments(AArguments));
  if (!FFirst->waitForStarted(10000))
  {
    AError = QStringLiteral("cannot start ") + FProgram;
    return false;
  }
  // The pid ties the state file, the active window and the window list to this instance.
  FFirstPid = FFirst->processId();
  FInputs = 0;
  return true;
}

bool TJourneyRun::Start(const TArguments& AArguments, QString& AError)
{
  // Up and in front: shown, active, and the window manager agrees.
  return Launch(AArguments, AError) && Up(AError);
}

// Waits until the state says started and active and the window manager's active window belongs to
// this pid. If the program ends first, the wait stops at once and the step fails with what the
// program wrote to its log.
bool TJourneyRun::Up(QString& AError)
{
  if (!FFirst)
  {
    AError = QStringLiteral("the program was not started");
    return false;
  }
  if (!WaitFor(
          [this](QString& AWhy)
          {
            const QJsonObject LState = State();
            const TDesk::TWindow LActive = FDesk.ActiveWindow();
            AWhy = QStringLiteral("started %1, active %2, window in front \"%3\"")
                       .arg(Text(LState.value(QStringLiteral("started"))), Text(LState.value(QStringLiteral("active"))),
                            LActive.Title);
            // Ending counts as done, so a crash at start fails right away rather than after the
            // whole timeout.
            return !Running() || (LState.value(QStringLiteral("started")).toBool() &&
                                  LState.value(QStringLiteral("active")).toBool() && LActive.Pid == FFirstPid);
          },
          AError))
    return false;
  if (!Running())
    AError = QStringLiteral("the program ended: ") + ProgramOutput();
  return Running();
}

bool TJourneyRun::Handled(int32_t AInputs, QString& AError)
{
  // Each click and each key (modifiers aside) is one input the program
  // counts once it has it; the next step sees what they did.
  FInputs += AInputs;
  // Example: a click then "type abc" raise FInputs to 1 and then to 4; the second wait holds once
  // the state reports 4 inputs or more.
  return WaitFor(
      [this](QString& AWhy)
      {
        const QJsonObject LState = State();
        AWhy = QStringLiteral("the program has %1 of %2 inputs")
                   .arg(Text(LState.value(QStringLiteral("inputs"))))
                   .arg(FInputs);
        // The count only has to reach FInputs, not equal it; an ended program also stops the wait,
        // and the steps after it see the end.
        return !Running() || LState.value(QStringLiteral("inputs")).toInt() >= FInputs;
      },
      AError);
}

// Runs another instance with the same environment and arguments treated as in Launch, and waits up
// to CSecondStartTimeout for it to end. Its exit code and its merged output are kept for "second
// exit" and "second says"; one that does not end in time is killed and the step fails.
bool TJourneyRun::SecondStart(const TArguments& AArguments, QString& AError)
{
  QProcess LSecond;
  LSecond.setProcessEnvironment(Environment());
  LSecond.setWorkingDirectory(Work());
  LSecond.setProcessChannelMode(QProcess::MergedChannels);
  LSecond.start(FProgram, ProgramArguments(AArguments));
  if (!LSecond.waitForFinished(CSecondStartTimeout))
  {
    LSecond.kill();
    LSecond.waitForFinished();
    AError = QStringLiteral("the second start did not end");
    return false;
  }
  // An ending by signal is stored as 128, so "second exit nonzero" still holds for it.
  FSecondExit = LSecond.exitStatus() == QProcess::NormalExit ? LSecond.exitCode() : 128;
  FSecondOutput = LSecond.readAll();
  return true;
}

// Finds the target in the state, retrying until it has a usable rect, then clicks its centre
// through FDesk. The first word names the kind of target and the rest, joined by spaces, which
// one: "click button X" looks for a button whose action is X. AButton 3 is the right button, 2 the
// middle one, and ARepeat 2 a double click.
bool TJourneyRun::Click(const TArguments& AArguments, QString& AError, int AButton, int ARepeat)
{
  const QString LWhat = AArguments.value(0);
  const QString LWhich = AArguments.mid(1).join(u' ');
  QPoint LPoint;
  const bool LFound = WaitFor(
      [&](QString& AWhy)
      {
        const QJsonObject LState = State();
        const QJsonArray LBars = LState.value(QStringLiteral("tabBars")).toArray();
        // activeColumn counts from 1 while tabBars counts from 0; a value of 0 or an absent one
        // falls back to the first bar.
        const QJsonArray LTabs = LBars.at(std::max(0, LState.value(QStringLiteral("activeColumn")).toInt() - 1))
                                     .toObject()
                                     .value(QStringLiteral("tabs"))
                                     .toArray();
        QJsonValue LRect;
        if (LWhat == u"text")
          LRect = At(LState, QStringLiteral("editor.rect"));
        else if (LWhat == u"caret")
          LRect = At(LState, QStringLiteral("editor.caretRect"));
        else if (LWhat == u"button" || LWhat == u"name")
        {
          // "button" matches a button's action, "name" its name; the first match with a usable
          // rect wins.
          for (const QJsonValue& LButton : LState.value(QStringLiteral("buttons")).toArray())
            if (LButton[LWhat == u"button" ? QStringLiteral("action") : QStringLiteral("name")].toString() == LWhich &&
                HasRect(LButton[QStringLiteral("rect")]))
            {
              LRect = LButton[QStringLiteral("rect")];
              break;
            }
          // A named box, when no button has the name.
          if (LWhat == u"name" && !HasRect(LRect))
            for (const QJsonValue& LField : LState.value(QStringLiteral("fields")).toArray())
              if (LField[QStringLiteral("name")].toString() == LWhich && HasRect(LField[QStringLiteral("rect")]))
              {
                LRect = LField[QStringLiteral("rect")];
                break;
              }
        }
        else if (LWhat == u"tab" || LWhat == u"close")
          LRect = LTabs.at(LWhich.toInt())
                      .toObject()
                      .value(LWhat == u"tab" ? QStringLiteral("rect") : QStringLiteral("close"));
        else if (LWhat == u"new-tab")
        {
          // The loop does not stop, so the last tab of type 1 in the active bar is the one
          // clicked.
          for (const QJsonValue& LTab : LTabs)
            if (LTab[QStringLiteral("type")].toInt() == 1)
              LRect = LTab[QStringLiteral("rect")];
        }
        else if (LWhat == u"menu-tab")
        {
          // Only a tab marked shown counts; the last shown match wins.
          for (const QJsonValue& LTab : LState.value(QStringLiteral("menuBarTabs")).toArray())
            if (LTab[QStringLiteral("caption")].toString() == LWhich && LTab[QStringLiteral("shown")].toBool())
              LRect = LTab[QStringLiteral("rect")];
        }
        else if (LWhat == u"rollout")
        {
          // Clicks the panel's title rect, and only while the state marks that title shown.
          for (const QJsonValue& LPanel : LState.value(QStringLiteral("rollOutPanels")).toArray())
            if (LPanel[QStringLiteral("caption")].toString() == LWhich && LPanel[QStringLiteral("titleShown")].toBool())
              LRect = LPanel[QStringLiteral("title")];
        }
        else if (LWhat == u"row")
        {
          // A row of the active directory tab's tree by its name.
          const QJsonObject LDirectory = LState.value(QStringLiteral("directory")).toObject();
          // The directory's active tab is an index counting from 0 into its tabs.
          const QJsonObject LTab = LDirectory.value(QStringLiteral("tabs"))
                                       .toArray()
                                       .at(LDirectory.value(QStringLiteral("active")).toInt())
                                       .toObject();
          for (const QJsonValue& LRow : LTab.value(QStringLiteral("rows")).toArray())
            if (LRow[QStringLiteral("name")].toString() == LWhich)
              LRect = LRow[QStringLiteral("rect")];
        }
        else if (LWhat == u"item")
        {
          // Ampersands are removed from the texts, so "&Open" matches "Open"; across every window
          // and text the last match with a usable rect wins.
          for (const QJsonValue& LWindow : LState.value(QStringLiteral("windows")).toArray())
            for (const QJsonValue& LItem : LWindow[QStringLiteral("texts")].toArray())
              if (QString(LItem[QStringLiteral("text")].toString()).remove(u'&') == LWhich &&
                  HasRect(LItem[QStringLiteral("rect")]))
                LRect = LItem[QStringLiteral("rect")];
        }
        // Set before the test, so a timeout reports which target was never found.
        AWhy = QStringLiteral("no %1 \"%2\" on the screen").arg(LWhat, LWhich);
        if (!HasRect(LRect))
          return false;
        LPoint = Centre(LRect);
        return true;
      },
      AError);
  // A plain left click uses FDesk's own overload; any other button or count goes through the one
  // taking both.
  if (AButton == 1 && ARepeat == 1)
    return LFound && FDesk.Click(LPoint, AError);
  return LFound && FDesk.Click(LPoint, AButton, ARepeat, AError);
}

// Needs exactly five words: tab N to tab M, both counting from 0 in the active column's bar, or
// tab N to column C, counting from 1. The drag runs from the centre of the source tab to the
// centre of the target tab or of the target column's whole bar.
bool TJourneyRun::DragTab(const TArguments& AArguments, QString& AError)
{
  // tab N to tab M (in the active column) or tab N to column C (onto its text).
  const bool LToColumn = AArguments.value(3) == u"column";
  // value gives an empty string past the end, so the word tests need no size test before them.
  if (AArguments.value(0) != u"tab" || AArguments.value(2) != u"to" || (!LToColumn && AArguments.value(3) != u"tab") ||
      AArguments.size() != 5)
  {
    AError = QStringLiteral("drag tab N to tab M, or drag tab N to column C");
    return false;
  }
  QPoint LFrom;
  QPoint LTo;
  const bool LFound = WaitFor(
      [&](QString& AWhy)
      {
        const QJsonObject LState = State();
        const QJsonArray LBars = LState.value(QStringLiteral("tabBars")).toArray();
        const QJsonObject LBar =
            LBars.at(std::max(0, LState.value(QStringLiteral("activeColumn")).toInt() - 1)).toObject();
        const QJsonArray LTabs = LBar.value(QStringLiteral("tabs")).toArray();
        const QJsonValue LSource = LTabs.at(AArguments.value(1).toInt())[QStringLiteral("rect")];
        // Column C is looked up in all bars, not the active one, so a tab can be dragged into
        // another column.
        const QJsonValue LTarget = LToColumn ? LBars.at(AArguments.value(4).toInt() - 1)[QStringLiteral("rect")]
                                             : LTabs.at(AArguments.value(4).toInt())[QStringLiteral("rect")];
        AWhy = QStringLiteral("no tab %1 or no target %2 on the screen").arg(AArguments.value(1), AArguments.value(4));
        if (!HasRect(LSource) || !HasRect(LTarget))
          return false;
        LFrom = Centre(LSource);
        LTo = Centre(LTarget);
        return true;
      },
      AError);
  return LFound && FDesk.Drag(LFrom, LTo, AError);
}

// Needs exactly four words with a whole-number VALUE. The handle is grabbed at its centre and
// moved along the slider's axis by as much as its start must move to stand for VALUE; across the
// axis the point stays.
bool TJourneyRun::DragSlider(const TArguments& AArguments, QString& AError)
{
  bool LNumber = false;
  const int LValue = AArguments.value(3).toInt(&LNumber);
  if (AArguments.size() != 4 || AArguments.value(0) != u"slider" || AArguments.value(2) != u"to" || !LNumber)
  {
    AError = QStringLiteral("drag slider NAME to VALUE");
    return false;
  }
  QPoint LFrom;
  QPoint LTo;
  const bool LFound = WaitFor(
      [&](QString& AWhy)
      {
        AWhy = QStringLiteral("no slider \"%1\" on the screen").arg(AArguments.value(1));
        // The first field with the name and both rects usable decides; others are skipped.
        for (const QJsonValue& LField : State().value(QStringLiteral("fields")).toArray())
        {
          if (LField[QStringLiteral("name")].toString() != AArguments.value(1) ||
              !HasRect(LField[QStringLiteral("handle")]) || !HasRect(LField[QStringLiteral("groove")]))
            continue;
          const int LMinimum = LField[QStringLiteral("minimum")].toInt();
          const int LMaximum = LField[QStringLiteral("maximum")].toInt();
          // A value outside the range, or a range with no width, fails this try with a reason, and
          // the wait goes on in case the state changes.
          if (LValue < LMinimum || LValue > LMaximum || LMaximum <= LMinimum)
          {
            AWhy = QStringLiteral("%1 is outside %2..%3").arg(LValue).arg(LMinimum).arg(LMaximum);
            return false;
          }
          // Along the slider: the handle's start runs from the groove's start
          // to its end less the handle, in proportion to the value.
          const bool LVertical = LField[QStringLiteral("vertical")].toBool();
          const QJsonArray LHandle = LField[QStringLiteral("handle")].toArray();
          const QJsonArray LGroove = LField[QStringLiteral("groove")].toArray();
          const int LAxis = LVertical ? 1 : 0;
          // How far the handle's start can travel: the groove's length less the handle's, along
          // the axis.
          const int LSpan = LGroove.at(LAxis + 2).toInt() - LHandle.at(LAxis + 2).toInt();
          // Rounds to the nearest pixel by adding half the range before dividing, in 64 bits.
          // Example: value 30 in 0..100 on a groove 200 long with a handle 20 long gives a span of
          // 180 and an offset of (5400 + 50) / 100 = 54.
          const int LOffset =
              int((int64_t(LValue - LMinimum) * LSpan + (LMaximum - LMinimum) / 2) / (LMaximum - LMinimum));
          // An upside-down slider counts the offset from the far end; in the example above that is
          // 180 - 54 = 126 from the groove's start.
          const int LStart =
              LGroove.at(LAxis).toInt() + (LField[QStringLiteral("upsideDown")].toBool() ? LSpan - LOffset : LOffset);
          // The handle keeps its size, so moving its centre by the change of its start puts its
          // start where the value needs it.
          LFrom = Centre(LHandle);
          LTo = LFrom;
          (LVertical ? LTo.ry() : LTo.rx()) += LStart - LHandle.at(LAxis).toInt();
          return true;
        }
        return false;
      },
      AError);
  return LFound && FDesk.Drag(LFrom, LTo, AError);
}

// Builds the bytes a file is expected to hold from the words from AFrom on, and returns them even
// when AError has been set.
QByteArray TJourneyRun::Expected(const TArguments& AArguments, qsizetype AFrom, QString& AError) const
{
  // Parts joined by "+": a name of the working folder stands for its file as
  // it was copied in, anything else for the text, in the encoding of the
  // file it joins.
  bool LUtf16 = false;
  // Any named part that is a copied UTF-16 file (it begins FF FE) switches every literal part to
  // UTF-16LE without a mark, wherever that file stands among the parts.
  for (qsizetype LIndex = AFrom; LIndex < AArguments.size(); ++LIndex)
    if (FOriginals.contains(AArguments[LIndex]) && FOriginals.value(AArguments[LIndex]).startsWith("\xFF\xFE"))
      LUtf16 = true;
  QByteArray LBytes;
  for (qsizetype LIndex = AFrom; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LPart = AArguments[LIndex];
    // Parts stand at even offsets from AFrom and "+" at odd ones; a wrong joiner sets AError but
    // the bytes are still built, and the caller fails on the error. Example: BSD + "\nend" gives
    // the BSD bytes, then a newline and "end" in UTF-8.
    if ((LIndex - AFrom) % 2 == 1)
    {
      if (LPart != u"+")
        AError = QStringLiteral("parts are joined by +");
      continue;
    }
    if (FOriginals.contains(LPart))
      LBytes += FOriginals.value(LPart);
    else if (LUtf16)
      LBytes += QStringEncoder(QStringEncoder::Utf16LE).encode(LPart);
    else
      LBytes += LPart.toUtf8();
  }
  return LBytes;
}

// Executes one sentence: splits it into words, puts in the values of $WORK, $SSHPORT and $SSHKEY,
// and dispatches on the first word. The actions come first, then the checks, most of which wait
// through WaitFor so that the program has time to catch up. An empty sentence succeeds doing
// nothing; an unknown verb fails naming the sentence.
bool TJourneyRun::Run(const QString& ASentence, QString& AError)
{
  QStringList LWords = Words(ASentence);
  for (QString& LWord : LWords)
  {
    // Replacing after splitting keeps a path with spaces in it one word.
    LWord.replace(QStringLiteral("$WORK"), Work());
    LWord.replace(QStringLiteral("$SSHPORT"), QString::number(FDesk.SshdPort()));
    LWord.replace(QStringLiteral("$SSHKEY"), FRoot.filePath(QStringLiteral("sshd/clientkey")));
  }
  if (LWords.isEmpty())
    return true;
  const QString LVerb = LWords.takeFirst();
  // The words after the verb joined by single spaces: quotes are gone, but the spaces inside a
  // quoted word stay.
  const QString LRest = LWords.join(u' ');
  // Cleared so that a check can tell from AError alone whether a helper such as Expected found a
  // mistake.
  AError.clear();

  // What a person does.
  if (LVerb == u"setting")
    return WriteSetting(LWords, AError);
  if (LVerb == u"start")
    return Start(LWords, AError);
  // launch: started, and not waited for (a question may come first); up:
  // its window is shown and in front.
  if (LVerb == u"launch")
    return Launch(LWords, AError);
  if (LVerb == u"up")
    return Up(AError);
  // "second exit N" or "second exit nonzero" and "second says TEXT" read what the last second
  // start left; any other words start a new instance with them as arguments.
  if (LVerb == u"second")
  {
    if (LWords.value(0) == u"exit")
    {
      // An exit code that has no number in the sentence compares with 0, since toInt of an empty
      // or wordy string gives 0.
      const bool LWanted = LWords.value(1) == u"nonzero" ? FSecondExit != 0 : FSecondExit == LWords.value(1).toInt();
      if (!LWanted)
        AError = QStringLiteral("the second start ended with %1: %2")
                     .arg(FSecondExit)
                     .arg(QString::fromLocal8Bit(FSecondOutput));
      return LWanted;
    }
    if (LWords.value(0) == u"says")
    {
      const bool LSaid = QString::fromLocal8Bit(FSecondOutput).contains(LWords.mid(1).join(u' '));
      if (!LSaid)
        AError = QStringLiteral("the second start said: ") + QString::fromLocal8Bit(FSecondOutput);
      return LSaid;
    }
    return SecondStart(LWords, AError);
  }
  // A click counts as one input for Handled, a double click below as two.
  if (LVerb == u"click")
    return Click(LWords, AError) && Handled(1, AError);
  // The other buttons and the double click, on what "click" names.
  if (LVerb == u"drag")
    return (LWords.value(0) == u"slider" ? DragSlider(LWords, AError) : DragTab(LWords, AError)) && Handled(1, AError);
  if (LVerb == u"right-click")
    return Click(LWords, AError, 3, 1) && Handled(1, AError);
  if (LVerb == u"middle-click")
    return Click(LWords, AError, 2, 1) && Handled(1, AError);
  if (LVerb == u"double-click")
    return Click(LWords, AError, 1, 2) && Handled(2, AError);
  // The text is appended in UTF-8, with no newline added, behind the program's back.
  if (LVerb == u"outside")
  {
    // outside NAME appends TEXT: another program changes the file.
    QFile LFile(Path(LWords.value(0)));
    if (LWords.value(1) != u"appends" || !LFile.open(QIODevice::Append))
    {
      AError = QStringLiteral("outside NAME appends TEXT");
      return false;
    }
    LFile.write(LWords.mid(2).join(u' ').toUtf8());
    return true;
  }
  if (LVerb == u"fake-terminal")
  {
    // fake-terminal: the starts that follow find an x-terminal-emulator that
    // writes its folder and then its arguments, a line each, into the
    // working folder's terminal.log.
    QDir().mkpath(FRoot.filePath(QStringLiteral("bin")));
    QFile LScript(FRoot.filePath(QStringLiteral("bin/x-terminal-emulator")));
    if (!LScript.open(QIODevice::WriteOnly))
    {
      AError = QStringLiteral("cannot write ") + LScript.fileName();
      return false;
    }
    // The script writes $PWD and then each argument on a line of its own, replacing terminal.log
    // at every run; the log's path is fixed into the script in single quotes.
    LScript.write("#!/bin/sh\n{ printf '%s\\n' \"$PWD\"; for a; do printf '%s\\n' \"$a\"; done; } > '" +
                  Path(QStringLiteral("terminal.log")).toUtf8() + "'\n");
    LScript.setPermissions(LScript.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // Environment reads this flag at each start, so only the starts after this sentence find the
    // script.
    FFakeTerminal = true;
    return true;
  }
  if (LVerb == u"sshd")
  {
    // sshd [unknown]: a loopback OpenSSH server whose client key ($SSHKEY,
    // port $SSHPORT) has the passphrase "journey"; its host key is known to
    // the program unless "unknown".
    if (!FDesk.StartSshd(FRoot.filePath(QStringLiteral("sshd")), QStringLiteral("journey"), AError))
      return false;
    // With "unknown" no known_hosts line is written, so the program meets a host key it does not
    // know.
    if (LWords.value(0) == u"unknown")
      return true;
    const QString LFolder = FRoot.filePath(QStringLiteral("home/.ssh"));
    QDir().mkpath(LFolder);
    ::chmod(QFile::encodeName(LFolder).constData(), 0700);
    QFile LKnown(LFolder + QStringLiteral("/known_hosts"));
    // Appended, so a second sshd sentence adds a line rather than replacing the first.
    if (!LKnown.open(QIODevice::Append) || LKnown.write(FDesk.SshdKnownHostsLine().toUtf8()) <= 0)
    {
      AError = QStringLiteral("cannot write ") + LKnown.fileName();
      return false;
    }
    return true;
  }
  if (LVerb == u"speech-engine")
  {
    // speech-engine: the starts that follow find the tests' speech engine.
    FSpeechEngine = true;
    return true;
  }
  if (LVerb == u"text" && LWords.value(0) == u"line" && LWords.value(2) == u"is")
  {
    // text line N is TEXT: line N (from 1) of the focused editor's text.
    const int LLine = LWords.value(1).toInt();
    const QString LWanted = LWords.mid(3).join(u' ');
    return WaitFor(
        [&](QString& AWhy)
        {
          const QStringList LLines =
              State().value(QStringLiteral("editor")).toObject().value(QStringLiteral("text")).toString().split(u'\n');
          AWhy = QStringLiteral("line %1 is \"%2\"").arg(LLine).arg(LLines.value(LLine - 1));
          return LLine >= 1 && LLine <= LLines.size() && LLines.at(LLine - 1) == LWanted;
        },
        AError);
  }
  if (LVerb == u"write")
  {
    // write NAME LINE | LINE ...: a file of these lines in the working folder.
    QFile LFile(Path(LWords.value(0)));
    // Needs a name and at least one more word; the file is replaced, not appended to.
    if (LWords.size() < 2 || !LFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
      AError = QStringLiteral("write NAME LINE | LINE ...");
      return false;
    }
    // Split on " | " with its spaces, each line ended by a newline: "write x.txt one | two" gives
    // "one\ntwo\n".
    for (const QString& LLine : LWords.mid(1).join(u' ').split(QStringLiteral(" | ")))
      LFile.write(LLine.toUtf8() + '\n');
    return true;
  }
  if (LVerb == u"program")
  {
    // program copied to FOLDER: the starts that follow run a copy of the
    // program in that folder of the working folder.
    if (LWords.size() != 3 || LWords[0] != u"copied" || LWords[1] != u"to" || !QDir().mkpath(Path(LWords[2])))
    {
      AError = QStringLiteral("program copied to FOLDER");
      return false;
    }
    const QString LCopy = Path(LWords[2]) + QStringLiteral("/scrivora");
    // QFile::copy does not overwrite an existing file, so an old copy is removed first.
    QFile::remove(LCopy);
    if (!QFile::copy(FProgram, LCopy))
    {
      AError = QStringLiteral("cannot copy ") + FProgram;
      return false;
    }
    // Later starts run the copy, and with speech-engine the plugin path is looked for beside the
    // copy.
    FProgram = LCopy;
    return true;
  }
  if (LVerb == u"folder")
  {
    // folder NAME: a folder in the working folder; folder NAME exists: one is there.
    const bool LCheck = LWords.size() == 2 && LWords[1] == u"exists";
    if (LWords.size() != 1 && !LCheck)
    {
      AError = QStringLiteral("folder NAME, or folder NAME exists");
      return false;
    }
    // Making a folder that is already there succeeds too; "exists" waits for the folder to show
    // up.
    if (!LCheck)
      return QDir().mkpath(Path(LWords[0]));
    return WaitFor(
        [&](QString& AWhy)
        {
          AWhy = QStringLiteral("there is no folder ") + LWords[0];
          return QFileInfo(Path(LWords[0])).isDir();
        },
        AError);
  }
  if (LVerb == u"terminate")
  {
    // The program is sent SIGTERM, as a session's end or a kill sends it, and ends.
    if (!Running())
    {
      AError = QStringLiteral("the program does not run");
      return false;
    }
    // terminate sends SIGTERM to the first instance; the wait ends when Running sees it gone.
    FFirst->terminate();
    return WaitFor(
        [&](QString& AWhy)
        {
          AWhy = QStringLiteral("the program still runs");
          return !Running();
        },
        AError);
  }
  // A helper program whose path is given at build time writes the form; any nonzero exit fails the
  // step.
  if (LVerb == u"form")
  {
    // form NAME: a one-page form with the fields name, agree and size.
    if (LWords.size() != 1 ||
        QProcess::execute(QStringLiteral(SCRIVORA_JOURNEY_PROBE),
                          {QStringLiteral("pdf-make"), QStringLiteral("--form"), Path(LWords[0])}) != 0)
    {
      AError = QStringLiteral("form NAME (the probe writes it)");
      return false;
    }
    return true;
  }
  // qpdf's --encrypt takes the user password, then the owner password, here the fixed word
  // "owner", then the key length, 256 bits.
  if (LVerb == u"protect")
  {
    // protect NAME COPY PASSWORD: COPY is the PDF NAME locked with PASSWORD.
    if (LWords.size() != 3 ||
        QProcess::execute(QStringLiteral("qpdf"),
                          {QStringLiteral("--encrypt"), LWords[2], QStringLiteral("owner"), QStringLiteral("256"),
                           QStringLiteral("--"), Path(LWords[0]), Path(LWords[1])}) != 0)
    {
      AError = QStringLiteral("protect NAME COPY PASSWORD (qpdf must be installed)");
      return false;
    }
    return true;
  }
  // One input per character of LRest, so "type a b" counts three: a, a space and b.
  if (LVerb == u"type")
    return FDesk.Type(LRest, AError) && Handled(int32_t(LRest.size()), AError);
  // One input per key word, so "key ctrl+s Return" counts two.
  if (LVerb == u"key")
    return FDesk.Keys(LWords, AError) && Handled(int32_t(LWords.size()), AError);
  // Alt+F4 is sent only once the program's own window is in front, so that it does not close
  // another window; no input is counted for it.
  if (LVerb == u"close")
    // The window manager's close, as its title-bar button or Alt+F4 gives it.
    return WaitFor(
               [this](QString& AWhy)
               {
                 AWhy = QStringLiteral("the program's window is not in front");
                 return FDesk.ActiveWindow().Pid == FFirstPid;
               },
               AError) &&
           FDesk.Keys({QStringLiteral("alt+F4")}, AError);

  // What must hold.
  if (LVerb == u"file")
  {
    // "file NAME unchanged" compares with the bytes copied in; a name never copied in gives an
    // empty expectation.
    const QString LName = LWords.value(0);
    const bool LUnchanged = LWords.value(1) == u"unchanged";
    if (!LUnchanged && LWords.value(1) != u"is")
    {
      AError = QStringLiteral("file NAME is PARTS, or file NAME unchanged");
      return false;
    }
    const QByteArray LWanted = LUnchanged ? FOriginals.value(LName) : Expected(LWords, 2, AError);
    // Expected reports a wrong joiner here, before any waiting.
    if (!AError.isEmpty())
      return false;
    return WaitFor(
        [&](QString& AWhy)
        {
          QFile LFile(Path(LName));
          const QByteArray LBytes = LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
          AWhy = QStringLiteral("%1 holds %2, not %3").arg(LName, Shown(LBytes), Shown(LWanted));
          // A file that cannot be opened never matches, not even an empty expectation.
          return LFile.isOpen() && LBytes == LWanted;
        },
        AError);
  }
  if (LVerb == u"html")
  {
    // html NAME holds the [numbered] lines of FILE: one paragraph per line of
    // the working folder's FILE, its text that line (after its number and a blank).
    const bool LNumbered = LWords.value(3) == u"numbered";
    // FILE is the seventh word with "numbered" and the sixth without: NAME holds the numbered
    // lines of FILE.
    const QString LSource = LWords.value(LNumbered ? 6 : 5);
    if (LWords.value(1) != u"holds" || LWords.value(2) != u"the" || LSource.isEmpty() || !FOriginals.contains(LSource))
    {
      AError = QStringLiteral("html NAME holds the [numbered] lines of FILE (a file as copied in)");
      return false;
    }
    // Split on \n, so a source that ends with a newline has an empty last line, and the page needs
    // an empty paragraph for it.
    const QStringList LLines = QString::fromUtf8(FOriginals.value(LSource)).split(u'\n');
    return WaitFor(
        [&](QString& AWhy)
        {
          QFile LFile(Path(LWords.value(0)));
          const QStringList LTexts =
              LFile.open(QIODevice::ReadOnly) ? ParagraphTexts(QString::fromUtf8(LFile.readAll())) : QStringList();
          if (LTexts.size() != LLines.size())
          {
            AWhy = QStringLiteral("%1 paragraphs for %2 lines").arg(LTexts.size()).arg(LLines.size());
            return false;
          }
          for (qsizetype LIndex = 0; LIndex < LLines.size(); ++LIndex)
          {
            const QString LWanted = (LNumbered ? QString::number(LIndex + 1) + u' ' : QString()) + LLines[LIndex];
            if (LTexts[LIndex] != LWanted)
            {
              AWhy = QStringLiteral("paragraph %1 is \"%2\", not \"%3\"").arg(LIndex + 1).arg(LTexts[LIndex], LWanted);
              return false;
            }
          }
          return true;
        },
        AError);
  }
  if (LVerb == u"pdf")
  {
    // pdf NAME holds the text of FILE: the text of NAME's pages (read by the
    // probe) is that of the working folder's FILE as copied in, white space
    // aside; pdf NAME has N pages: as many pages.
    const QString LSource = LWords.value(5);
    // The page count form needs exactly four words: NAME has N pages.
    const bool LPages = LWords.size() == 4 && LWords[1] == u"has" && LWords[3] == u"pages";
    if (!LPages &&
        (LWords.size() != 6 || LWords.mid(1, 4).join(u' ') != u"holds the text of" || !FOriginals.contains(LSource)))
    {
      AError = QStringLiteral("pdf NAME holds the text of FILE (a file as copied in), pdf NAME has N pages");
      return false;
    }
    static const QRegularExpression LSpace(QStringLiteral("\\s+"));
    // All white space is taken out of both texts, so line breaks and spacing in the extracted text
    // do not matter.
    const QString LWanted = LPages ? QString() : QString::fromUtf8(FOriginals.value(LSource)).remove(LSpace);
    return WaitFor(
        [&](QString& AWhy)
        {
          QProcess LProbe;
          LProbe.start(QStringLiteral(SCRIVORA_JOURNEY_PROBE), {QStringLiteral("pdf-text"), Path(LWords[0])});
          // Each try runs the probe anew and gives it up to 30 s; a nonzero exit fails that try
          // only.
          if (!LProbe.waitForFinished(30000) || LProbe.exitCode() != 0)
          {
            AWhy = QStringLiteral("%1 cannot be read").arg(LWords[0]);
            return false;
          }
          const QString LOut = QString::fromUtf8(LProbe.readAllStandardOutput());
          if (LPages)
          {
            // Each page's text ends with a form feed.
            AWhy = QStringLiteral("%1 pages").arg(LOut.count(u'\f'));
            // Compares text with text, so "has 36 pages" matches while "has 036 pages" never does.
            return QString::number(LOut.count(u'\f')) == LWords[2];
          }
          const QString LText = QString(LOut).remove(LSpace);
          AWhy = QStringLiteral("its text has %1 characters besides white space, not %2")
                     .arg(LText.size())
                     .arg(LWanted.size());
          return LText == LWanted;
        },
        AError);
  }
  if (LVerb == u"settings" || LVerb == u"ini")
  {
    // settings SECTION KEY is VALUE|set|unset: the settings file as written;
    // ini NAME SECTION KEY is ...: a settings file in the working folder.
    const QString LFilename =
        LVerb == u"ini" ? Path(LWords.value(0)) : FRoot.filePath(QStringLiteral("home/.config/scrivora/scrivora.ini"));
    // For ini the file's name is dropped so that both forms share positions: SECTION, KEY, "is",
    // then the value.
    if (LVerb == u"ini" && !LWords.isEmpty())
      LWords.removeFirst();
    if (LWords.size() < 4 || LWords.value(2) != u"is")
    {
      AError = QStringLiteral("settings SECTION KEY is VALUE, set or unset; ini NAME SECTION KEY is ...");
      return false;
    }
    const QString LWanted = LWords.mid(3).join(u' ');
    return WaitFor(
        [&](QString& AWhy)
        {
          QFile LFile(LFilename);
          QByteArray LBytes = LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
          if (LBytes.startsWith("\xEF\xBB\xBF"))
            LBytes.remove(0, 3);
          bool LInSection = false;
          bool LFound = false;
          QString LValue;
          // Lines are trimmed, so CRLF endings and indentation do not matter; only the first KEY=
          // line in a matching section counts, and a key written with spaces before = is not
          // found.
          for (QString LLine : QString::fromUtf8(LBytes).split(u'\n'))
          {
            LLine = LLine.trimmed();
            if (LLine.startsWith(u'['))
              LInSection = LLine == u'[' + LWords[0] + u']';
            else if (LInSection && !LFound && LLine.startsWith(LWords[1] + u'='))
            {
              LFound = true;
              LValue = LLine.mid(LWords[1].size() + 1);
            }
          }
          AWhy = LFound ? QStringLiteral("it is %1").arg(LValue) : QStringLiteral("it is not there");
          if (LWanted == u"set")
            return LFound;
          if (LWanted == u"unset")
            return !LFound;
          // The value is everything after the first '=', so "a=b=c" has the value "b=c".
          return LFound && LValue == LWanted;
        },
        AError);
  }
  if (LVerb == u"text" && LWords.value(0) == u"ends" && LWords.value(1) == u"with")
  {
    // text ends with TEXT: the focused editor's text.
    const QString LWanted = LWords.mid(2).join(u' ');
    return WaitFor(
        [&](QString& AWhy)
        {
          const QString LText =
              State().value(QStringLiteral("editor")).toObject().value(QStringLiteral("text")).toString();
          AWhy = QStringLiteral("the text ends with ") + LText.right(LWanted.size() + 10);
          // An empty wanted text never holds.
          return !LWanted.isEmpty() && LText.endsWith(LWanted);
        },
        AError);
  }
  if (LVerb == u"state")
  {
    // state PATH is VALUE, state PATH above NUMBER
    const QString LPath = LWords.value(0);
    const QString LWanted = LWords.mid(2).join(u' ');
    const bool LAbove = LWords.value(1) == u"above";
    return WaitFor(
        [&](QString& AWhy)
        {
          const QJsonValue LAt = At(State(), LPath);
          const QString LValue = Text(LAt);
          AWhy = QStringLiteral("%1 is %2, not %3%4")
                     .arg(LPath, LValue, LAbove ? QStringLiteral("above ") : QString(), LWanted);
          if (LAbove)
            return LAt.isDouble() && LAt.toDouble() > LWanted.toDouble();
          // The value's text from Text is compared, so "state editor.line is 3" matches a stored
          // 3.0 and a missing item matches "(none)".
          return LValue == LWanted;
        },
        AError);
  }
  if (LVerb == u"action" || LVerb == u"button")
  {
    // action NAME is enabled|disabled|shown|hidden|as-available; button NAME
    // is enabled|disabled|shown|absent.
    const QString LName = LWords.value(0);
    const QString LWanted = LWords.value(2);
    return WaitFor(
        [&](QString& AWhy)
        {
          const QJsonObject LState = State();
          QJsonObject LItem;
          // For buttons, the last one listed with that action is the one judged.
          if (LVerb == u"action")
            LItem = LState.value(QStringLiteral("actions")).toObject().value(LName).toObject();
          else
            for (const QJsonValue& LButton : LState.value(QStringLiteral("buttons")).toArray())
              if (LButton[QStringLiteral("action")].toString() == LName)
                LItem = LButton.toObject();
          AWhy = QStringLiteral("%1 %2 is %3").arg(LVerb, LName, Text(LItem));
          const bool LEnabled = LItem.value(QStringLiteral("enabled")).toBool();
          if (LWanted == u"enabled")
            return !LItem.isEmpty() && LEnabled;
          if (LWanted == u"disabled")
            return !LItem.isEmpty() && !LEnabled;
          // A button counts as shown whenever the state lists it; an action needs its visible
          // flag.
          if (LWanted == u"shown")
            return !LItem.isEmpty() && (LVerb == u"button" || LItem.value(QStringLiteral("visible")).toBool());
          if (LWanted == u"hidden")
            return !LItem.isEmpty() && !LItem.value(QStringLiteral("visible")).toBool();
          // Absent needs a state at all, so a missing or foreign state file does not pass.
          if (LWanted == u"absent")
            return LItem.isEmpty() && !LState.isEmpty();
          if (LWanted == u"as-available")
            return !LItem.isEmpty() && LEnabled == LItem.value(QStringLiteral("available")).toBool();
          AWhy = QStringLiteral("unknown state ") + LWanted;
          return false;
        },
        AError);
  }
  if (LVerb == u"title")
  {
    // title has TEXT: the program's window as the window manager shows it.
    const QString LWanted = LWords.mid(1).join(u' ');
    return WaitFor(
        [&](QString& AWhy)
        {
          AWhy = QStringLiteral("no window of the program's titled \"…%1…\"").arg(LWanted);
          // Any window of this pid passes, in front or not, with the text anywhere in its title.
          for (const TDesk::TWindow& LWindow : FDesk.Windows())
            if (LWindow.Pid == FFirstPid && LWindow.Title.contains(LWanted))
              return true;
          return false;
        },
        AError);
  }
  if (LVerb == u"dialog")
  {
    // dialog TITLE: in front, so keys go to it.
    return WaitFor(
        [&](QString& AWhy)
        {
          const TDesk::TWindow LActive = FDesk.ActiveWindow();
          AWhy = QStringLiteral("the window in front is \"%1\"").arg(LActive.Title);
          // The state's active flag must be false as well, so a window of this pid whose title
          // merely contains the text does not pass while the state still reports the program
          // active.
          return LActive.Pid == FFirstPid && LActive.Title.contains(LRest) &&
                 !State().value(QStringLiteral("active")).toBool();
        },
        AError);
  }
  if (LVerb == u"asks")
  {
    // asks TEXT: a window over the main one says it; a modal one is also in
    // front, so that the keys after it reach it.
    return WaitFor(
        [&](QString& AWhy)
        {
          AWhy = QStringLiteral("no window says \"%1\"; windows: %2")
                     .arg(LRest, Text(State().value(QStringLiteral("windows"))));
          for (const QJsonValue& LWindow : State().value(QStringLiteral("windows")).toArray())
            for (const QJsonValue& LText : LWindow[QStringLiteral("texts")].toArray())
              if (LText[QStringLiteral("text")].toString().contains(LRest))
              {
                // The first window with the text decides: a non-modal one passes at once, a modal
                // one only once it is active.
                if (!LWindow[QStringLiteral("modal")].toBool() || LWindow[QStringLiteral("active")].toBool())
                  return true;
                AWhy = QStringLiteral("the window saying \"%1\" is not in front yet").arg(LRest);
                return false;
              }
          return false;
        },
        AError);
  }
  if (LVerb == u"menu")
  {
    // menu shown: a drop-down menu with something to choose is open.
    return WaitFor(
        [&](QString& AWhy)
        {
          AWhy = QStringLiteral("no menu open; windows: ") + Text(State().value(QStringLiteral("windows")));
          // Only a QMenu window with at least one enabled item counts, so an empty or fully greyed
          // menu keeps the wait going.
          for (const QJsonValue& LWindow : State().value(QStringLiteral("windows")).toArray())
            if (LWindow[QStringLiteral("class")].toString() == u"QMenu")
              for (const QJsonValue& LItem : LWindow[QStringLiteral("texts")].toArray())
                if (LItem[QStringLiteral("enabled")].toBool())
                  return true;
          return false;
        },
        AError);
  }
  if (LVerb == u"quiet")
  {
    // quiet N: N polls of the files pass with no window over the main one.
    const int LPolls = int(State().value(QStringLiteral("polls")).toDouble()) + LWords.value(0).toInt();
    QJsonArray LWindows;
    const bool LPassed = WaitFor(
        [&](QString& AWhy)
        {
          const QJsonObject LState = State();
          LWindows = LState.value(QStringLiteral("windows")).toArray();
          AWhy = QStringLiteral("%1 polls").arg(Text(LState.value(QStringLiteral("polls"))));
          // A window coming up ends the wait at once; the test below turns that success into a
          // failure that names the windows.
          return !LWindows.isEmpty() || LState.value(QStringLiteral("polls")).toDouble() >= LPolls;
        },
        AError);
    if (LPassed && !LWindows.isEmpty())
      AError = QStringLiteral("a window came up: ") + Text(LWindows);
    return LPassed && LWindows.isEmpty();
  }
  if (LVerb == u"running")
  {
    // Still there after the window had time to close.
    if (!WaitFor([&](QString&) { return !Running() || FDesk.ActiveWindow().Pid == FFirstPid; }, AError))
      return false;
    QThread::msleep(500);
    if (!Running())
      AError = QStringLiteral("the program ended: ") + ProgramOutput();
    return Running();
  }
  if (LVerb == u"ended")
    return WaitFor(
        [&](QString& AWhy)
        {
          AWhy = QStringLiteral("the program still runs");
          return !Running();
        },
        AError);
  if (LVerb == u"caret")
  {
    // caret LINE:CHAR, both counted from 1.
    const QStringList LPlace = LWords.value(0).split(u':');
    return WaitFor(
        [&](QString& AWhy)
        {
          const QJsonObject LEditor = State().value(QStringLiteral("editor")).toObject();
          const int LLine = LEditor.value(QStringLiteral("line")).toInt() + 1;
          const int LChar = LEditor.value(QStringLiteral("char")).toInt();
          AWhy = QStringLiteral("the caret is at %1:%2").arg(LLine).arg(LChar);
          return !LEditor.isEmpty() && LLine == LPlace.value(0).toInt() && LChar == LPlace.value(1).toInt();
        },
        AError);
  }
  if (LVerb == u"tabs")
  {
    // tabs CAPTION...: the active column's documents, in order.
    return WaitFor(
        [&](QString& AWhy)
        {
          const QJsonObject LState = State();
          QStringList LCaptions;
          // Reads the column list, not the tab bars, with the same fallback to the first column
          // when activeColumn is 0 or absent.
          const QJsonArray LColumns = LState.value(QStringLiteral("columns")).toArray();
          const int LColumn = std::max(0, LState.value(QStringLiteral("activeColumn")).toInt() - 1);
          for (const QJsonValue& LTab : LColumns.at(LColumn)[QStringLiteral("tabs")].toArray())
            LCaptions.append(LTab[QStringLiteral("caption")].toString());
          AWhy = QStringLiteral("the tabs are ") + LCaptions.join(QStringLiteral(", "));
          // The captions must match the words exactly and in order; a missing state never passes,
          // even for an empty list.
          return !LState.isEmpty() && LCaptions == LWords;
        },
        AError);
  }
  if (LVerb == u"tab-bars")
  {
    // tab-bars alike: every column's tab bar has the same look.
    return WaitFor(
        [&](QString& AWhy)
        {
          const QJsonArray LBars = State().value(QStringLiteral("tabBars")).toArray();
          AWhy = QStringLiteral("the tab bars: ") + Text(LBars);
          // Fewer than two bars never passes; each bar's style, height and font are compared with
          // the first bar's.
          if (LBars.size() < 2)
            return false;
          for (const QJsonValue& LBar : LBars)
            for (const char* LKey : {"style", "height", "font"})
              if (LBar[QLatin1String(LKey)] != LBars.at(0)[QLatin1String(LKey)])
                return false;
          return true;
        },
        AError);
  }
  if (LVerb == u"menu-page")
  {
    // menu-page CAPTION: the menu bar shows that page, with its buttons.
    return WaitFor(
        [&](QString& AWhy)
        {
          const QJsonObject LState = State();
          QString LCurrent;
          for (const QJsonValue& LTab : LState.value(QStringLiteral("menuBarTabs")).toArray())
            if (LTab[QStringLiteral("current")].toBool())
              LCurrent = LTab[QStringLiteral("caption")].toString();
          int32_t LButtons = 0;
          for (const QJsonValue& LButton : LState.value(QStringLiteral("buttons")).toArray())
            if (LButton[QStringLiteral("action")].toString().startsWith(QStringLiteral("Action") + LRest))
              ++LButtons;
          AWhy = QStringLiteral("the menu bar shows \"%1\" with %2 of its buttons").arg(LCurrent).arg(LButtons);
          return LCurrent == LRest && LButtons > 0;
        },
        AError);
  }
  if (LVerb == u"rollout")
  {
    // rollout CAPTION open: the panel is open and its buttons show; rollout
    // CAPTION closed: only its title shows.
    const QString LCaption = LWords.value(0);
    const bool LOpen = LWords.value(1) != u"closed";
    return WaitFor(
        [&](QString& AWhy)
        {
          const QJsonObject LState = State();
          AWhy = QStringLiteral("the panels: ") + Text(LState.value(QStringLiteral("rollOutPanels")));
          int32_t LButtons = 0;
          for (const QJsonValue& LButton : LState.value(QStringLiteral("buttons")).toArray())
            if (LButton[QStringLiteral("action")].toString().startsWith(QStringLiteral("Action") + LCaption))
              ++LButtons;
          for (const QJsonValue& LPanel : LState.value(QStringLiteral("rollOutPanels")).toArray())
            if (LPanel[QStringLiteral("caption")].toString() == LCaption)
              return LOpen ? !LPanel[QStringLiteral("collapsed")].toBool() && LButtons > 0
                           : LPanel[QStringLiteral("collapsed")].toBool() && LButtons == 0;
          return false;
        },
        AError);
  }
  if (LVerb == u"buttons")
  {
    // buttons PREFIX readable: the buttons whose action's name begins so do
    // not overlap and each is as wide as its caption; buttons PREFIX packed:
    // no wider gap than a divider's stands between two of them.
    const QString LPrefix = LWords.value(0);
    const bool LPacked = LWords.value(1) == u"packed";
    return WaitFor(
        [&](QString& AWhy)
        {
          QList<QRect> LRects;
          for (const QJsonValue& LButton : State().value(QStringLiteral("buttons")).toArray())
            if (LButton[QStringLiteral("action")].toString().startsWith(LPrefix))
            {
              const QJsonArray LRect = LButton[QStringLiteral("rect")].toArray();
              LRects.append(QRect(LRect.at(0).toInt(), LRect.at(1).toInt(), LRect.at(2).toInt(), LRect.at(3).toInt()));
              // In the readable form a button narrower than its caption fails the try at once.
              if (!LPacked && LRect.at(2).toInt() < LButton[QStringLiteral("textWidth")].toInt())
              {
                AWhy = QStringLiteral("\"%1\" is %2 pixels wide for a caption of %3")
                           .arg(LButton[QStringLiteral("text")].toString())
                           .arg(LRect.at(2).toInt())
                           .arg(LButton[QStringLiteral("textWidth")].toInt());
                return false;
              }
            }
          AWhy = QStringLiteral("%1 buttons").arg(LRects.size());
          if (LRects.size() < 2)
            return false;
          // Along the bar: left to right, or top to bottom.
          const bool LAcross = LRects.at(0).top() == LRects.at(1).top();
          std::sort(LRects.begin(), LRects.end(),
                    [LAcross](const QRect& A, const QRect& B)
                    { return LAcross ? A.left() < B.left() : A.top() < B.top(); });
          constexpr int CDividerRoom = 30;
          for (qsizetype LIndex = 1; LIndex < LRects.size(); ++LIndex)
          {
            const QRect& LBefore = LRects[LIndex - 1];
            const QRect& LAfter = LRects[LIndex];
            // QRect's right and bottom are the last pixel inside, so touching buttons give a gap
            // of 0: left 0 width 50 ends at 49, and the next one at 50 gives 50 - 49 - 1 = 0.
            const int LGap = LAcross ? LAfter.left() - LBefore.right() - 1 : LAfter.top() - LBefore.bottom() - 1;
            // Overlap, a negative gap, fails both forms; packed also fails any gap above
            // CDividerRoom.
            if (LGap < 0 || (LPacked && LGap > CDividerRoom))
            {
              AWhy = QStringLiteral("a gap of %1 pixels between the buttons at %2,%3 and %4,%5")
                         .arg(LGap)
                         .arg(LBefore.left())
                         .arg(LBefore.top())
                         .arg(LAfter.left())
                         .arg(LAfter.top());
              return false;
            }
          }
          return true;
        },
        AError);
  }
  if (LVerb == u"screen" && LWords.value(0) == u"kept" && LWords.value(1) == u"as" && LWords.size() == 3)
  {
    // screen kept as NAME: the screen as it stands now, for a later start.
    const QImage LScreen = FDesk.StillScreen();
    // Kept even when null, so a later "differs from" with that name fails as if nothing were kept.
    FKeptScreens.insert(LWords.value(2), LScreen);
    if (LScreen.isNull())
      AError = QStringLiteral("no screen to keep");
    return !LScreen.isNull();
  }
  if (LVerb == u"screen" && LWords.value(0) == u"differs" && LWords.value(1) == u"from" && LWords.size() == 3)
  {
    // screen differs from NAME: at least a twentieth of the screen's points
    // have other colours than the kept screen's.
    const QImage LKept = FKeptScreens.value(LWords.value(2));
    if (LKept.isNull())
    {
      AError = QStringLiteral("no screen kept as ") + LWords.value(2);
      return false;
    }
    return WaitFor(
        [&](QString& AWhy)
        {
          const QImage LNow = FDesk.StillScreen();
          // A screen of another size counts as differing at once.
          if (LNow.size() != LKept.size())
            return true;
          int32_t LPoints = 0, LDiffering = 0;
          // Every fourth pixel across and down is sampled: a 1024 x 768 screen gives 256 x 192 =
          // 49152 points, of which 2458 must differ.
          for (int LY = 0; LY < LNow.height(); LY += 4)
            for (int LX = 0; LX < LNow.width(); LX += 4, ++LPoints)
              LDiffering += LNow.pixel(LX, LY) != LKept.pixel(LX, LY) ? 1 : 0;
          AWhy = QStringLiteral("%1 of %2 points differ").arg(LDiffering).arg(LPoints);
          return LDiffering * 20 >= LPoints;
        },
        AError);
  }
  if (LVerb == u"screen")
  {
    // screen painted: more than a blank screen's colours.
    return WaitFor(
        [&](QString& AWhy)
        {
          // Any other "screen" sentence lands here and waits for more than four colours on the
          // screen.
          const int32_t LColours = FDesk.ScreenColours();
          AWhy = QStringLiteral("the screen shows %1 colours").arg(LColours);
          return LColours > 4;
        },
        AError);
  }
  AError = QStringLiteral("unknown sentence: ") + ASentence;
  return false;
}

// The whole log of every start in the journey, decoded with the local 8-bit codec; empty when no
// start has written it.
QString TJourneyRun::ProgramOutput() const
{
  QFile LFile(FRoot.filePath(QStringLiteral("program.log")));
  return LFile.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(LFile.readAll()) : QString();
}

// One line of context: the state's caption and windows, the titles of every window on the desk,
// and the last 2000 characters of the program's log when it wrote any.
QString TJourneyRun::Report() const
{
  const QJsonObject LState = State();
  QString LReport =
      QStringLiteral("caption \"%1\", windows %2")
          .arg(LState.value(QStringLiteral("caption")).toString(), Text(LState.value(QStringLiteral("windows"))));
  QStringList LTitles;
  for (const TDesk::TWindow& LWindow : FDesk.Windows())
    LTitles.append(u'"' + LWindow.Title + u'"');
  LReport += QStringLiteral("; on the desk: ") + LTitles.join(QStringLiteral(", "));
  if (const QString LOutput = ProgramOutput(); !LOutput.isEmpty())
    LReport += QStringLiteral("; the program wrote: ") + LOutput.right(2000);
  return LReport;
}
