// A bare Qt Widgets program with a window of the main window's size, title
// and buttons: what start-up costs before the program adds anything.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setGeometry(192, 107, 652, 511);
    const char *const captions[] = {"Add", "Delete", "Reset", "Save", "Load", "Close"};
    int left = 32;
    for (const char *caption : captions) {
        auto *button = new QPushButton(QString::fromLatin1(caption), &window);
        button->setGeometry(left, 432, 75, 25);
        left += 96;
    }
    window.show();
    return application.exec();
}
