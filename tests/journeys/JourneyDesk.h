#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

// A desktop of its own for the journeys: an X server on a free display, a
// window manager on it, and what a person at it sees and does: the windows
// and their titles, the screen, key strokes and mouse clicks (real input,
// through the X test extension, by xdotool).
class TDesk
{
public:
  TDesk();
  ~TDesk();
  TDesk(const TDesk&) = delete;
  TDesk& operator=(const TDesk&) = delete;

  // Starts the server and the window manager; false with the reason.
  bool Start(QString& AError);
  // ":N".
  QString Display() const { return FDisplayName; }

  struct TWindow
  {
    unsigned long Id = 0;
    QString Title;
    int64_t Pid = 0;
    QRect Frame;
  };
  // The windows the window manager manages, and the one in front.
  QList<TWindow> Windows() const;
  TWindow ActiveWindow() const;

  // The whole screen as PNG, once it holds still.
  bool Screenshot(const QString& AFilename) const;
  // The whole screen once it holds still.
  QImage StillScreen() const;
  // The number of colours in a grid of the screen's pixels: a blank screen
  // has one or two.
  int32_t ScreenColours() const;

  // Real input. Keys in xdotool's names ("ctrl+s", "Return").
  bool Click(const QPoint& AScreenPoint, QString& AError) const;
  // Button 1 left, 2 middle, 3 right; two for a double click.
  bool Click(const QPoint& AScreenPoint, int AButton, int ARepeat, QString& AError) const;
  // The left button pressed at AFrom, moved past the drag distance, then to
  // ATo and let go there.
  bool Drag(const QPoint& AFrom, const QPoint& ATo, QString& AError) const;
  bool Type(const QString& AText, QString& AError) const;
  bool Keys(const QStringList& AKeys, QString& AError) const;

  // An OpenSSH server on a free loopback port, as the unit tests start it:
  // its own ed25519 host key, a client key "clientkey" with the passphrase
  // given, StrictModes and PAM off, internal-sftp; the files lie in AFolder.
  // Stopped by its pid with the desk.
  bool StartSshd(const QString& AFolder, const QString& APassphrase, QString& AError);
  int32_t SshdPort() const { return FSshdPort; }
  // The host key as a known-hosts line for the server's port.
  QString SshdKnownHostsLine() const;

private:
  bool XDoTool(const QStringList& AArguments, QString& AError) const;
  bool WindowManagerRuns() const;

  QProcess FServer;
  QProcess FWindowManager;
  QProcess FSshd;
  QString FSshdFolder;
  int32_t FSshdPort = 0;
  QTemporaryDir FHome;
  QString FDisplayName;
  struct TConnection;
  std::unique_ptr<TConnection> FConnection;
};
