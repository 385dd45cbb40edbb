// Compiled with the flags of a model source by a test that expects the
// compile to fail: the model has no Qt on its include path.
#include <QtCore/QString>
int main() { return QString().size(); }
