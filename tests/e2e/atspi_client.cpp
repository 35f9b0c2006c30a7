/*
 * Reads and drives the accessible objects of other programs over D-Bus, with one blocking call or
 * more for nearly every question asked. Client's constructor gets the accessibility bus's address
 * from the session bus and opens a named connection, which the other calls share. A Ref from one
 * reply is the address for the next call, so application() supplies the root from which find(),
 * focused() and wait_for() walk down through children(). Failed calls mostly come back as empty or
 * zero values, not as errors. PropertyChanges listens on the same connection and counts signals as
 * the event loop delivers them.
 */
#include "atspi_client.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

Q_DECLARE_METATYPE(atspi::Ref)

namespace atspi {

// The structure makes service and path one D-Bus value; without it they would be written as two
// separate ones. The reading operator below must take the fields in this same order.
QDBusArgument& operator<<(QDBusArgument& out, const Ref& ref) {
    out.beginStructure();
    out << ref.service << ref.path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Ref& ref) {
    in.beginStructure();
    in >> ref.service >> ref.path;
    in.endStructure();
    return in;
}

namespace {

constexpr char ACCESSIBLE[] = "org.a11y.atspi.Accessible";
const QString BUS_NAME = QStringLiteral("corvilux-atspi-client");

// The address of the accessibility bus, which the session bus's launcher hands out.
QString bus_address() {
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    return address.isValid() ? address.value() : QString();
}

}  // namespace

// QDBusConnection has no default constructor, so bus_ starts as a lookup of a name not yet
// connected and stays disconnected if no address is found. The types are registered before any
// call, since QtDBus needs that to unpack a Ref or a list of them from a reply.
Client::Client() : bus_(BUS_NAME) {
    qDBusRegisterMetaType<Ref>();
    qDBusRegisterMetaType<QList<Ref>>();
    const QString address = bus_address();
    if (address.isEmpty())
        return;
    bus_ = QDBusConnection::connectToBus(address, BUS_NAME);
    connected_ = bus_.isConnected();
}

// Closes the connection by name, not by object: Clients alive at the same time would share it, and
// the first one destroyed would end it for the others.
Client::~Client() {
    QDBusConnection::disconnectFromBus(BUS_NAME);
}

QList<Ref> Client::children(const Ref& object) {
    QDBusInterface accessible(object.service, object.path.path(), QLatin1String(ACCESSIBLE), bus_);
    const QDBusReply<QList<Ref>> reply = accessible.call(QStringLiteral("GetChildren"));
    // An object that fails to answer looks like one without children, so tree walks simply pass it
    // by.
    return reply.isValid() ? reply.value() : QList<Ref>{};
}

QVariant Client::property(const Ref& object, const char* interface, const char* name) {
    QDBusInterface properties(object.service, object.path.path(),
                              QStringLiteral("org.freedesktop.DBus.Properties"), bus_);
    const QDBusReply<QDBusVariant> reply =
        properties.call(QStringLiteral("Get"), QLatin1String(interface), QLatin1String(name));
    return reply.isValid() ? reply.value().variant() : QVariant();
}

QString Client::name(const Ref& object) {
    return property(object, ACCESSIBLE, "Name").toString();
}

QString Client::description(const Ref& object) {
    return property(object, ACCESSIBLE, "Description").toString();
}

bool Client::has_state(const Ref& object, unsigned state) {
    QDBusInterface accessible(object.service, object.path.path(), QLatin1String(ACCESSIBLE), bus_);
    const QDBusReply<QList<uint>> reply = accessible.call(QStringLiteral("GetState"));
    if (!reply.isValid() || reply.value().size() < 2)
        return false;
    // The set arrives as 32-bit words: state 25 is bit 25 of word 0, state 40 would be bit 8 of
    // word 1. The size check above covers these two words, so state must stay below 64.
    return (reply.value()[int(state / 32)] >> (state % 32)) & 1u;
}

unsigned Client::role(const Ref& object) {
    QDBusInterface accessible(object.service, object.path.path(), QLatin1String(ACCESSIBLE), bus_);
    const QDBusReply<uint> reply = accessible.call(QStringLiteral("GetRole"));
    return reply.isValid() ? reply.value() : 0;
}

QString Client::text(const Ref& object) {
    QDBusInterface text(object.service, object.path.path(), QStringLiteral("org.a11y.atspi.Text"),
                        bus_);
    // An end offset of -1 means up to the end of the text.
    const QDBusReply<QString> reply = text.call(QStringLiteral("GetText"), 0, -1);
    return reply.isValid() ? reply.value() : QString();
}

std::optional<Value> Client::value(const Ref& object) {
    constexpr char VALUE[] = "org.a11y.atspi.Value";
    // The current value decides whether the object has the interface at all; a limit that cannot
    // be read becomes 0.
    const QVariant current = property(object, VALUE, "CurrentValue");
    if (!current.isValid())
        return std::nullopt;
    return Value{current.toDouble(), property(object, VALUE, "MinimumValue").toDouble(),
                 property(object, VALUE, "MaximumValue").toDouble()};
}

QRect Client::extents(const Ref& object) {
    QDBusInterface component(object.service, object.path.path(),
                             QStringLiteral("org.a11y.atspi.Component"), bus_);
    const QDBusMessage reply = component.call(QStringLiteral("GetExtents"), 0u);  // screen
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    int x = 0, y = 0, w = 0, h = 0;
    // Must be const: on a non-const QDBusArgument, beginStructure() is the overload for writing.
    const QDBusArgument box = reply.arguments().constFirst().value<QDBusArgument>();
    box.beginStructure();
    box >> x >> y >> w >> h;
    box.endStructure();
    return {x, y, w, h};
}

QStringList Client::actions(const Ref& object) {
    QDBusInterface action(object.service, object.path.path(),
                          QStringLiteral("org.a11y.atspi.Action"), bus_);
    QStringList names;
    const int count = property(object, "org.a11y.atspi.Action", "NActions").toInt();
    for (int i = 0; i < count; ++i) {
        const QDBusReply<QString> name = action.call(QStringLiteral("GetName"), i);
        // A name that cannot be read still takes its place as an empty string, because do_action()
        // uses the position in this list as the action's index.
        names << (name.isValid() ? name.value() : QString());
    }
    return names;
}

bool Client::do_action(const Ref& object, const QString& name) {
    const int index = int(actions(object).indexOf(name));
    if (index < 0)
        return false;
    QDBusInterface action(object.service, object.path.path(),
                          QStringLiteral("org.a11y.atspi.Action"), bus_);
    const QDBusReply<bool> done = action.call(QStringLiteral("DoAction"), index);
    return done.isValid() && done.value();
}

bool Client::grab_focus(const Ref& object) {
    QDBusInterface component(object.service, object.path.path(),
                             QStringLiteral("org.a11y.atspi.Component"), bus_);
    const QDBusReply<bool> done = component.call(QStringLiteral("GrabFocus"));
    return done.isValid() && done.value();
}

std::optional<Ref> Client::focused(const Ref& root) {
    if (has_state(root, STATE_FOCUSED))
        return root;
    // Hidden children are skipped with all that lies under them, which saves calls; root itself is
    // not tested for showing.
    for (const Ref& child : children(root)) {
        if (!has_state(child, STATE_SHOWING))
            continue;
        if (std::optional<Ref> found = focused(child))
            return found;
    }
    return std::nullopt;
}

std::optional<Ref> Client::application(const QString& wanted, int timeout_ms) {
    const Ref registry{QStringLiteral("org.a11y.atspi.Registry"),
                       QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    QElapsedTimer clock;
    clock.start();
    // The registry is asked at least once, even with a timeout of 0. The time is checked only
    // between passes, so a slow pass can overrun it.
    do {
        for (const Ref& app : children(registry)) {
            if (name(app) == wanted)
                return app;
        }
        QTest::qWait(100);
    } while (clock.elapsed() < timeout_ms);
    return std::nullopt;
}

QList<Ref> Client::find(const Ref& root, const std::function<bool(const Ref&)>& match) {
    QList<Ref> found;
    // Taking root before its children puts an ancestor ahead of its descendants, so wait_for()
    // returns the outermost match of a branch.
    if (match(root))
        found.append(root);
    for (const Ref& child : children(root))
        found += find(child, match);
    return found;
}

std::optional<Ref> Client::wait_for(const Ref& root, unsigned wanted_role, const QString& wanted,
                                    int timeout_ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        // Each pass walks the tree anew, since objects may appear meanwhile. The role is compared
        // first, so the name is fetched only for objects whose role fits.
        const QList<Ref> found =
            find(root, [&](const Ref& o) { return role(o) == wanted_role && name(o) == wanted; });
        if (!found.isEmpty())
            return found.constFirst();
        QTest::qWait(100);
    } while (clock.elapsed() < timeout_ms);
    return std::nullopt;
}

PropertyChanges::PropertyChanges(Client& client, const QString& property) : property_(property) {
    // Empty service and path match any sender. Subscribing before the registry is told means that
    // no event sent in response is missed.
    client.bus().connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                         QStringLiteral("PropertyChange"), this, SLOT(seen(QDBusMessage)));
    // The event as the registry keeps it: its kind, what changes, the property.
    QString event = QStringLiteral("Object:PropertyChange:");
    // "accessible-name" becomes "AccessibleName", giving "Object:PropertyChange:AccessibleName".
    for (const QString& word : property.split(u'-'))
        event += word.left(1).toUpper() + word.mid(1);
    QDBusInterface registry(QStringLiteral("org.a11y.atspi.Registry"),
                            QStringLiteral("/org/a11y/atspi/registry"),
                            QStringLiteral("org.a11y.atspi.Registry"), client.bus());
    registry.call(QStringLiteral("RegisterEvent"), event);
}

void PropertyChanges::seen(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    // The first argument names the changed property, and others are ignored. Counts are kept by
    // path alone, so equal paths in two programs add up together.
    if (!args.isEmpty() && args.constFirst().toString() == property_)
        ++counts_[message.path()];
}

// Both outputs may be set even when a text is returned: tool always is, and client holds an
// unconnected Client when the bus is missing.
QString set_up(QString& tool, std::unique_ptr<Client>& client) {
    tool = qEnvironmentVariable("CORVILUX_TOOL");
    if (!QFileInfo(tool).isExecutable())
        return QStringLiteral("no program to test: \"%1\"").arg(tool);
    client = std::make_unique<Client>();
    if (!client->connected())
        return QStringLiteral("no accessibility bus in this session");
    return {};
}

}  // namespace atspi
