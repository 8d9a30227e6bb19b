#include "FileOwner.h"

#include <QFile>
#include <QFileDevice>
#include <sys/stat.h>
#include <unistd.h>

void KeepOwnerOf(const QString& AOldFileName, QFileDevice& ANewFile)
{
  struct stat LOld;
  if (::stat(QFile::encodeName(AOldFileName).constData(), &LOld) != 0)
    return;
  const int LHandle = ANewFile.handle();
  if (LHandle < 0)
    return;
  struct stat LNew;
  if (::fstat(LHandle, &LNew) != 0 || (LNew.st_uid == LOld.st_uid && LNew.st_gid == LOld.st_gid))
    return;
  // Owner and group together where allowed (root); else at least the group,
  // which an owner may give to a group of its own.
  if (::fchown(LHandle, LOld.st_uid, LOld.st_gid) != 0 && LNew.st_gid != LOld.st_gid)
  {
    [[maybe_unused]] const int LIgnored = ::fchown(LHandle, uid_t(-1), LOld.st_gid);
  }
}
