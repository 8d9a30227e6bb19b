/*
 * Runs a private X desktop for the end-to-end tests, reads what is on it and drives it with real
 * input. Start must come first: it launches Xvfb, learns the display number from the server's own
 * output, opens the one Xlib connection held in TConnection, then launches openbox and waits until
 * openbox announces itself on the root window. Window and screen queries read through that
 * connection, while input goes through separate xdotool runs that get the same minimal environment
 * from DeskEnvironment. StartSshd is separate from the X side and only shares the desk's lifetime.
 * The destructor closes the connection before it stops the processes.
 */
#include "JourneyDesk.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// Xlib's macros (Status, None, Bool, ...) come after every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

// Both budgets are in milliseconds. CStartTimeout bounds all of Start, where Xvfb and openbox wait
// on one deadline, and it separately bounds the wait for sshd to listen. CInputTimeout caps a
// single xdotool run.
constexpr int CStartTimeout = 30000;
constexpr int CInputTimeout = 30000;

// Builds the child's environment from nothing rather than from the runner's. Only these variables
// reach openbox and xdotool, and HOME and the three XDG folders lie under AHome, so their settings
// and caches land in the desk's temporary home. PATH is inherited, or falls back to /usr/bin:/bin.
QProcessEnvironment DeskEnvironment(const QString& ADisplay, const QString& AHome)
{
  QProcessEnvironment LEnvironment;
  LEnvironment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
  LEnvironment.insert(QStringLiteral("DISPLAY"), ADisplay);
  LEnvironment.insert(QStringLiteral("HOME"), AHome);
  LEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), AHome + QStringLiteral("/.config"));
  LEnvironment.insert(QStringLiteral("XDG_CACHE_HOME"), AHome + QStringLiteral("/.cache"));
  LEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), AHome + QStringLiteral("/.local/share"));
  // xdotool reads the text it types in the locale's encoding.
  LEnvironment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  return LEnvironment;
}

// Asks the process to end and gives it five seconds, then kills it and waits up to five more. A
// process that never ran, or has already ended, is left alone.
void Stop(QProcess& AProcess)
{
  if (AProcess.state() == QProcess::NotRunning)
    return;
  AProcess.terminate();
  if (!AProcess.waitForFinished(5000))
  {
    AProcess.kill();
    AProcess.waitForFinished(5000);
  }
}

} // namespace

// Owns the desk's one Xlib connection. Start fills Handle, and the destructor closes it only when
// opening succeeded.
struct TDesk::TConnection
{
  ::Display* Handle = nullptr;
  ~TConnection()
  {
    if (Handle)
      XCloseDisplay(Handle);
  }

  // With only_if_exists False, an atom the server does not know yet is created rather than
  // returned as None.
  Atom Intern(const char* AName) const { return XInternAtom(Handle, AName, False); }

  // A property of 32-bit items (windows, cardinals).
  QList<unsigned long> Longs(Window AWindow, const char* AProperty, Atom AType) const
  {
    QList<unsigned long> LItems;
    Atom LActual = 0;
    int LFormat = 0;
    unsigned long LCount = 0;
    unsigned long LAfter = 0;
    unsigned char* LData = nullptr;
    // Reads at most 4096 items, since the length is counted in 32-bit units, asks for AType and
    // does not delete the property. A failed read, a missing property or a property of another
    // format all give an empty list, which callers take as "not there".
    if (XGetWindowProperty(Handle, AWindow, Intern(AProperty), 0, 4096, False, AType, &LActual, &LFormat, &LCount,
                           &LAfter, &LData) == Success &&
        LData)
    {
      // Xlib hands format-32 data back as an array of C long, so the items are read as unsigned
      // long and not as 32-bit integers.
      if (LFormat == 32)
        for (unsigned long LIndex = 0; LIndex < LCount; ++LIndex)
          LItems.append(reinterpret_cast<unsigned long*>(LData)[LIndex]);
      XFree(LData);
    }
    return LItems;
  }

  QString Title(Window AWindow) const
  {
    Atom LActual = 0;
    int LFormat = 0;
    unsigned long LCount = 0;
    unsigned long LAfter = 0;
    unsigned char* LData = nullptr;
    QString LTitle;
    // A window without a _NET_WM_NAME of type UTF8_STRING gives an empty title.
    if (XGetWindowProperty(Handle, AWindow, Intern("_NET_WM_NAME"), 0, 4096, False, Intern("UTF8_STRING"), &LActual,
                           &LFormat, &LCount, &LAfter, &LData) == Success &&
        LData)
    {
      // For 8-bit data LCount is the byte count, so the title is decoded with an explicit length
      // instead of relying on a terminator.
      LTitle = QString::fromUtf8(reinterpret_cast<const char*>(LData), qsizetype(LCount));
      XFree(LData);
    }
    return LTitle;
  }
};

TDesk::TDesk() = default;

// The connection is closed while the X server still runs. sshd and openbox are stopped next, and
// Xvfb goes last.
TDesk::~TDesk()
{
  FConnection.reset();
  Stop(FSshd);
  Stop(FWindowManager);
  Stop(FServer);
}

bool TDesk::Start(QString& AError)
{
  // Each tool is looked up on PATH first, so a machine without one fails here with a readable
  // reason rather than at a later start or step.
  for (const char* LTool : {"Xvfb", "openbox", "xdotool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(LTool)).isEmpty())
    {
      AError = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(LTool));
      return false;
    }
  // The server picks a free display and writes its number to standard output.
  FServer.setProcessChannelMode(QProcess::SeparateChannels);
  // -displayfd 1 makes Xvfb choose an unused display and print its number on file descriptor 1,
  // which is read below. The screen is 1280 by 900 at 24 bits, and TCP listening is off.
  FServer.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  QByteArray LNumber;
  const QDeadlineTimer LDeadline(CStartTimeout);
  // Reads until a whole line has arrived, the deadline passes or Xvfb exits. Each wait lasts at
  // most 100 ms, so an exit is noticed soon. The same deadline later bounds the wait for openbox.
  while (!LNumber.contains('\n') && !LDeadline.hasExpired() && FServer.state() != QProcess::NotRunning)
  {
    FServer.waitForReadyRead(100);
    LNumber += FServer.readAllStandardOutput();
  }
  if (!LNumber.contains('\n'))
  {
    AError = QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(FServer.readAllStandardError());
    return false;
  }
  // Example: output "7\n" trims to "7" and gives the display name ":7", which XOpenDisplay,
  // openbox and xdotool all receive.
  FDisplayName = u':' + QString::fromLatin1(LNumber.trimmed());
  FConnection = std::make_unique<TConnection>();
  // A window listed a moment ago may be gone when its properties are read:
  // the read then fails, instead of Xlib ending the whole test run.
  XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  FConnection->Handle = XOpenDisplay(FDisplayName.toLatin1().constData());
  if (!FConnection->Handle)
  {
    AError = QStringLiteral("cannot open display ") + FDisplayName;
    return false;
  }
  // openbox gets the desk's minimal environment, so its DISPLAY is the new server and its
  // configuration folders lie in the temporary home.
  FWindowManager.setProcessEnvironment(DeskEnvironment(FDisplayName, FHome.path()));
  FWindowManager.setProcessChannelMode(QProcess::MergedChannels);
  FWindowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  // Polls every 50 ms on what remains of the shared deadline. The loop ends early if openbox
  // exits, and the check after the loop decides the result.
  while (!WindowManagerRuns() && !LDeadline.hasExpired() && FWindowManager.state() != QProcess::NotRunning)
    QThread::msleep(50);
  if (!WindowManagerRuns())
  {
    AError = QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(FWindowManager.readAll());
    return false;
  }
  return true;
}

// An EWMH window manager sets _NET_SUPPORTING_WM_CHECK on the root window once it runs, so a
// non-empty read means openbox has taken over. This must be called only after the connection is
// open, because FConnection is used without a check.
bool TDesk::WindowManagerRuns() const
{
  return !FConnection->Longs(DefaultRootWindow(FConnection->Handle), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).isEmpty();
}

// Builds one TWindow for each id in the root's _NET_CLIENT_LIST, in the order listed there.
// Without a connection, or with no list, the result is empty.
QList<TDesk::TWindow> TDesk::Windows() const
{
  QList<TWindow> LWindows;
  if (!FConnection)
    return LWindows;
  XSync(FConnection->Handle, False);
  const Window LRoot = DefaultRootWindow(FConnection->Handle);
  for (const unsigned long LId : FConnection->Longs(LRoot, "_NET_CLIENT_LIST", XA_WINDOW))
  {
    TWindow LWindow;
    LWindow.Id = LId;
    LWindow.Title = FConnection->Title(LId);
    const QList<unsigned long> LPid = FConnection->Longs(LId, "_NET_WM_PID", XA_CARDINAL);
    // A client that does not set _NET_WM_PID gets Pid 0.
    LWindow.Pid = LPid.isEmpty() ? 0 : int64_t(LPid.first());
    XWindowAttributes LAttributes;
    if (XGetWindowAttributes(FConnection->Handle, LId, &LAttributes))
    {
      int LX = 0;
      int LY = 0;
      Window LChild = 0;
      // The window's origin is translated into root coordinates, so Frame is its position on
      // screen with its own width and height. If the attributes cannot be read, for example
      // because the window closed meanwhile, Frame stays a null rectangle and the window is still
      // listed.
      XTranslateCoordinates(FConnection->Handle, LId, LRoot, 0, 0, &LX, &LY, &LChild);
      LWindow.Frame = QRect(LX, LY, LAttributes.width, LAttributes.height);
    }
    LWindows.append(LWindow);
  }
  return LWindows;
}

// Reads _NET_ACTIVE_WINDOW and looks it up in Windows(), so the result carries title, pid and
// frame. No connection, no active window (a 0 id) or an active window missing from the client list
// all give a default TWindow with Id 0.
TDesk::TWindow TDesk::ActiveWindow() const
{
  if (!FConnection)
    return {};
  XSync(FConnection->Handle, False);
  const QList<unsigned long> LActive =
      FConnection->Longs(DefaultRootWindow(FConnection->Handle), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (LActive.isEmpty() || LActive.first() == 0)
    return {};
  for (const TWindow& LWindow : Windows())
    if (LWindow.Id == LActive.first())
      return LWindow;
  return {};
}

namespace
{

// Copies the root window, which is the whole screen, into an RGB32 image. Returns a null image
// when the attributes or the image cannot be got.
QImage GrabScreen(::Display* ADisplay)
{
  const Window LRoot = DefaultRootWindow(ADisplay);
  XWindowAttributes LAttributes;
  if (!XGetWindowAttributes(ADisplay, LRoot, &LAttributes))
    return {};
  // One XGetImage of the root at full size in ZPixmap layout, so each pixel can be read as a
  // single value.
  XImage* LImage =
      XGetImage(ADisplay, LRoot, 0, 0, unsigned(LAttributes.width), unsigned(LAttributes.height), AllPlanes, ZPixmap);
  if (!LImage)
    return {};
  QImage LResult(LAttributes.width, LAttributes.height, QImage::Format_RGB32);
  for (int LY = 0; LY < LAttributes.height; ++LY)
  {
    // Each pixel value is stored as a QRgb with its alpha byte forced to 0xff, the form
    // Format_RGB32 keeps.
    auto* LLine = reinterpret_cast<QRgb*>(LResult.scanLine(LY));
    for (int LX = 0; LX < LAttributes.width; ++LX)
      LLine[LX] = QRgb(XGetPixel(LImage, LX, LY)) | 0xff000000u;
  }
  XDestroyImage(LImage);
  return LResult;
}

} // namespace

// Grabs every 100 ms until two grabs in a row are equal or 5 s have passed, and returns the last
// grab. Example: if painting ends between the 300 ms and 400 ms grabs, the 500 ms grab equals the
// 400 ms one and is returned. A screen that never settles returns the grab taken when the deadline
// expired.
QImage TDesk::StillScreen() const
{
  if (!FConnection)
    return QImage();
  // Once the screen holds still: the last step's painting has reached it.
  QImage LImage = GrabScreen(FConnection->Handle);
  const QDeadlineTimer LDeadline(5000);
  for (;;)
  {
    QThread::msleep(100);
    QImage LNext = GrabScreen(FConnection->Handle);
    // Two null images compare equal, so a capture that keeps failing ends the loop after one pause
    // and returns a null image.
    if (LNext == LImage || LDeadline.hasExpired())
      break;
    LImage = std::move(LNext);
  }
  return LImage;
}

bool TDesk::Screenshot(const QString& AFilename) const
{
  const QImage LImage = StillScreen();
  return !LImage.isNull() && LImage.save(AFilename, "PNG");
}

// Counts distinct colours on every fourth pixel in both directions, from one immediate grab that
// does not wait for the screen to settle. On the 1280 by 900 screen that samples 320 by 225 =
// 72000 pixels. No connection, or a failed grab, gives 0.
int32_t TDesk::ScreenColours() const
{
  if (!FConnection)
    return 0;
  const QImage LImage = GrabScreen(FConnection->Handle);
  QSet<QRgb> LColours;
  for (int LY = 0; LY < LImage.height(); LY += 4)
    for (int LX = 0; LX < LImage.width(); LX += 4)
      LColours.insert(LImage.pixel(LX, LY));
  return int32_t(LColours.size());
}

// Runs xdotool once with the desk's environment, so its DISPLAY is this desk's server. Output and
// errors are merged so both can go into the error message.
bool TDesk::XDoTool(const QStringList& AArguments, QString& AError) const
{
  QProcess LTool;
  LTool.setProcessEnvironment(DeskEnvironment(FDisplayName, FHome.path()));
  LTool.setProcessChannelMode(QProcess::MergedChannels);
  LTool.start(QStringLiteral("xdotool"), AArguments);
  // Fails when xdotool does not finish within CInputTimeout, which includes failing to start, or
  // when it exits nonzero. AError then holds the arguments joined by spaces and whatever xdotool
  // printed.
  if (!LTool.waitForFinished(CInputTimeout) || LTool.exitCode() != 0)
  {
    AError = QStringLiteral("xdotool %1: %2").arg(AArguments.join(u' '), QString::fromLocal8Bit(LTool.readAll()));
    return false;
  }
  return true;
}

bool TDesk::Click(const QPoint& AScreenPoint, QString& AError) const
{
  // No --sync: on the spot the pointer already is it waits fifteen seconds;
  // the server keeps the move before the click anyway.
  return XDoTool({QStringLiteral("mousemove"), QString::number(AScreenPoint.x()), QString::number(AScreenPoint.y()),
                  QStringLiteral("click"), QStringLiteral("1")},
                 AError);
}

// Example: AButton 3 and ARepeat 2 at (40, 60) run "mousemove 40 60 click --repeat 2 3", a right
// double click.
bool TDesk::Click(const QPoint& AScreenPoint, int AButton, int ARepeat, QString& AError) const
{
  return XDoTool({QStringLiteral("mousemove"), QString::number(AScreenPoint.x()), QString::number(AScreenPoint.y()),
                  QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(ARepeat),
                  QString::number(AButton)},
                 AError);
}

bool TDesk::Drag(const QPoint& AFrom, const QPoint& ATo, QString& AError) const
{
  const auto LNumber = [](int AValue) { return QString::number(AValue); };
  // Example: from (100, 50) to (400, 300) presses at (100, 50), moves to (112, 50), then to (400,
  // 300) and releases there. All of it runs in one xdotool call, so the steps keep their order.
  return XDoTool({QStringLiteral("mousemove"), LNumber(AFrom.x()), LNumber(AFrom.y()), QStringLiteral("mousedown"),
                  QStringLiteral("1"), QStringLiteral("mousemove"), LNumber(AFrom.x() + 12), LNumber(AFrom.y()),
                  QStringLiteral("mousemove"), LNumber(ATo.x()), LNumber(ATo.y()), QStringLiteral("mouseup"),
                  QStringLiteral("1")},
                 AError);
}

bool TDesk::Type(const QString& AText, QString& AError) const
{
  // Types with 20 ms between characters. The "--" ends xdotool's options, so text that begins with
  // a dash, such as "-rcf", is typed instead of parsed.
  return XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("--"), AText},
                 AError);
}

bool TDesk::Keys(const QStringList& AKeys, QString& AError) const
{
  // Each element of AKeys becomes its own argument after "--", with 40 ms between keys. A
  // combination is written with '+', as in "ctrl+s".
  return XDoTool(
      QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--")} + AKeys,
      AError);
}

namespace JourneyDeskSshd
{

// Runs a program with the runner's own environment and waits up to 30 s. Success needs a normal
// exit with code 0. Standard output is kept only when AOut is given and the program finished in
// time.
bool Run(const QString& AProgram, const QStringList& AArguments, QByteArray* AOut = nullptr)
{
  QProcess LProcess;
  LProcess.start(AProgram, AArguments);
  if (!LProcess.waitForFinished(30000))
    return false;
  if (AOut)
    *AOut = LProcess.readAllStandardOutput();
  return LProcess.exitStatus() == QProcess::NormalExit && LProcess.exitCode() == 0;
}

} // namespace JourneyDeskSshd

// Works in this order: check the binary, make the keys, pick a port, write the configuration,
// start sshd, then wait until it accepts connections. The first failing step returns false with
// AError set.
bool TDesk::StartSshd(const QString& AFolder, const QString& APassphrase, QString& AError)
{
  using JourneyDeskSshd::Run;
  const QString CSshd = QStringLiteral("/usr/sbin/sshd");
  if (!QFileInfo(CSshd).isExecutable())
  {
    AError = QStringLiteral("no OpenSSH server (openssh-server)");
    return false;
  }
  // The folder is remembered for SshdKnownHostsLine, which reads the host's public key from it.
  FSshdFolder = AFolder;
  QDir().mkpath(AFolder);
  const auto LPath = [&AFolder](const char* AName) { return AFolder + u'/' + QString::fromLatin1(AName); };
  // Both keys are ed25519: the host key has no passphrase, and the client key has APassphrase.
  // authorized_keys is a copy of the client's public key, so that key alone may log in. The ||
  // chain stops at the first failing step, and QFile::copy fails if authorized_keys already
  // exists.
  if (!Run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", LPath("hostkey")}) ||
      !Run(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", APassphrase, "-f", LPath("clientkey")}) ||
      !QFile::copy(LPath("clientkey.pub"), LPath("authorized_keys")))
  {
    AError = QStringLiteral("ssh-keygen made no keys in ") + AFolder;
    return false;
  }
  {
    // Listening on port 0 lets the system choose a free loopback port. The server is closed when
    // this block ends, so sshd can bind the port it leaves behind.
    QTcpServer LFree;
    LFree.listen(QHostAddress::LocalHost, 0);
    FSshdPort = LFree.serverPort();
  }
  QDir().mkpath(QStringLiteral("/run/sshd"));
  QFile LConfig(LPath("sshd_config"));
  if (!LConfig.open(QIODevice::WriteOnly))
  {
    AError = QStringLiteral("cannot write ") + LConfig.fileName();
    return false;
  }
  LConfig.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile %3\nAuthorizedKeysFile %4\n"
                               "StrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                               "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                               "Subsystem sftp internal-sftp\n")
                    .arg(FSshdPort)
                    .arg(LPath("hostkey"), LPath("sshd.pid"), LPath("authorized_keys"))
                    .toUtf8());
  LConfig.close();
  FSshd.setProcessChannelMode(QProcess::MergedChannels);
  // -D keeps sshd in the foreground, so FSshd owns it and Stop can end it. -e sends its log to
  // standard error, which is merged here so a failure below can report it. -f names the
  // configuration written above.
  FSshd.start(CSshd, {"-D", "-e", "-f", LPath("sshd_config")});
  if (!FSshd.waitForStarted(5000))
  {
    AError = QStringLiteral("sshd did not start");
    return false;
  }
  const QDeadlineTimer LDeadline(CStartTimeout);
  // Tries a loopback connection until CStartTimeout passes, each try waiting up to 200 ms and then
  // pausing 50 ms. A connection that succeeds means sshd is listening.
  while (!LDeadline.hasExpired())
  {
    QTcpSocket LSocket;
    LSocket.connectToHost(QHostAddress::LocalHost, quint16(FSshdPort));
    if (LSocket.waitForConnected(200))
      return true;
    // Once sshd has exited, waiting longer cannot help, so the loop stops and sshd's output
    // becomes the error.
    if (FSshd.state() == QProcess::NotRunning)
      break;
    QThread::msleep(50);
  }
  AError = QStringLiteral("sshd does not listen: ") + QString::fromUtf8(FSshd.readAll());
  return false;
}

QString TDesk::SshdKnownHostsLine() const
{
  QFile LKey(FSshdFolder + QStringLiteral("/hostkey.pub"));
  if (!LKey.open(QIODevice::ReadOnly))
    return QString();
  // A public key file reads "type base64 comment", and only the first two fields are kept. A
  // missing file gives an empty string, and a missing field gives an empty part.
  const QList<QByteArray> LParts = LKey.readAll().trimmed().split(' ');
  return QStringLiteral("[127.0.0.1]:%1 %2 %3\n")
      .arg(FSshdPort)
      .arg(QString::fromLatin1(LParts.value(0)), QString::fromLatin1(LParts.value(1)));
}
