// Compiled with the model's flags by a test that expects the compile to fail:
// the model library has no Qt on its include path.
#include <QtCore/QString>
int main() { return QString().size(); }
