#include <QtTest>
class TestBilancio : public QObject { Q_OBJECT };
QTEST_MAIN(TestBilancio)
#include "test_bilancio.moc"
