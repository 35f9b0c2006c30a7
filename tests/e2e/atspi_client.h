#pragma once
// What a screen reader sees of a running program: a client of the accessibility bus (AT-SPI
// over D-Bus) that walks the program's tree of accessible objects and reads their names,
// roles, texts, values and places on the screen.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace atspi {

// One accessible object: the bus name of its program and its object path.
struct Ref {
    QString service;
    QDBusObjectPath path;
};

// The roles the tests look for (AtspiRole).
inline constexpr unsigned ROLE_COLOR_CHOOSER = 9;
inline constexpr unsigned ROLE_FRAME = 23;
inline constexpr unsigned ROLE_LABEL = 29;
inline constexpr unsigned ROLE_MENU_ITEM = 35;
inline constexpr unsigned ROLE_PUSH_BUTTON = 43;
inline constexpr unsigned ROLE_SCROLL_BAR = 48;
inline constexpr unsigned ROLE_SLIDER = 51;
inline constexpr unsigned ROLE_SPIN_BUTTON = 52;

// The states the tests look at (AtspiStateType): bits of the state set.
inline constexpr unsigned STATE_FOCUSED = 12;
inline constexpr unsigned STATE_SHOWING = 25;

// The value interface: what a screen reader says of a spin box or a slider.
struct Value {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
};

class Client {
  public:
    // Connects to the session's accessibility bus; connected() tells whether it worked (no
    // session bus, or no accessibility bus launcher).
    Client();
    ~Client();
    bool connected() const { return connected_; }

    // The program registered under that application name, once it has registered (within
    // timeout_ms).
    std::optional<Ref> application(const QString& name, int timeout_ms = 10000);

    QList<Ref> children(const Ref& object);
    QString name(const Ref& object);
    QString description(const Ref& object);
    unsigned role(const Ref& object);
    bool has_state(const Ref& object, unsigned state);
    // The text interface's whole text.
    QString text(const Ref& object);
    std::optional<Value> value(const Ref& object);
    // Where the object stands on the screen.
    QRect extents(const Ref& object);
    // The names of the object's actions, and carrying one out by its name; false when it has
    // no such action or the call failed.
    QStringList actions(const Ref& object);
    bool do_action(const Ref& object, const QString& action);
    // Asks for the keyboard focus on the object, as a screen reader's focus command does.
    bool grab_focus(const Ref& object);
    // The object that has the keyboard focus, among those showing under root.
    std::optional<Ref> focused(const Ref& root);

    // Every object of the tree under root (root included) for which match holds, depth first.
    QList<Ref> find(const Ref& root, const std::function<bool(const Ref&)>& match);
    // The first object of the tree with that role and name; waits for it up to timeout_ms.
    std::optional<Ref> wait_for(const Ref& root, unsigned role, const QString& name,
                                int timeout_ms = 10000);

    QDBusConnection& bus() { return bus_; }

  private:
    QVariant property(const Ref& object, const char* interface, const char* name);

    QDBusConnection bus_;
    bool connected_ = false;
};

// The changes of a property that programs tell a screen reader, as one listens for them: it
// tells the registry that it listens (a program sends only the events someone listens for)
// and counts them by object from then on.
class PropertyChanges : public QObject {
    Q_OBJECT
  public:
    // property as the events name it, such as "accessible-name".
    PropertyChanges(Client& client, const QString& property);
    int count(const Ref& object) const { return counts_.value(object.path.path()); }

  private slots:
    void seen(const QDBusMessage& message);

  private:
    QString property_;
    QHash<QString, int> counts_;  // by object path
};

// What a test over the accessibility bus starts from: the program under test (CORVILUX_TOOL)
// and a client of the session's bus. An empty text when both are there, else what is missing.
QString set_up(QString& tool, std::unique_ptr<Client>& client);

}  // namespace atspi
