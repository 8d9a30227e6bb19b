#pragma once

#include <QApplication>
#include <memory>
#include <vector>

// The widget application that the benchmark main makes before the
// benchmarks run and destroys after them; null outside that main.
inline QApplication* WidgetBenchApplication()
{
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// What benchmarks keep for their later runs (a shown window, its editors).
inline std::vector<std::shared_ptr<void>>& KeptBenchObjects()
{
  static std::vector<std::shared_ptr<void>> LObjects;
  return LObjects;
}

// Keeps an object a benchmark made until the benchmarks are over: the main
// destroys it then, the newest first, while the application still lives, so
// no widget outlives the application.
template <typename T> T* KeepUntilTheEnd(std::unique_ptr<T> AObject)
{
  T* const LObject = AObject.get();
  KeptBenchObjects().push_back(std::shared_ptr<void>(std::move(AObject)));
  return LObject;
}

inline void ReleaseKeptBenchObjects()
{
  std::vector<std::shared_ptr<void>>& LObjects = KeptBenchObjects();
  while (!LObjects.empty())
    LObjects.pop_back();
}
