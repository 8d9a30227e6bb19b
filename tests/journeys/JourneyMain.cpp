#include <QCoreApplication>
#include <gtest/gtest.h>

// The runner is no window program: the program it drives has the desk.
int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication LApplication(argc, argv);
  return RUN_ALL_TESTS();
}
