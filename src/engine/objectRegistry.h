#pragma once
// The objects one engine created: every object in creation order, and one
// list per control type. Lookups ignore letter case and return the first
// object created under a name; they are hashed, because course windows hold
// thousands of objects and commands look them up on every click.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vedaris {

class ObjectRegistry {
public:
    struct Entry {
        QPointer<QObject> object;
        QString name; ///< section name as written
        QString type; ///< lower-case type
    };

    /// Registers \a object under its type's \a list, then in Objects.
    void add(QObject *object, const QString &name, const QString &type, const QString &list);

    /// First object of any type named \a name (case ignored), or nullptr.
    QObject *find(const QString &name) const;
    /// First object of \a list named \a name (case ignored), or nullptr.
    QObject *find(const QString &name, const QString &list) const;

    /// Objects of one list in creation order.
    QList<QObject *> list(const QString &list) const;
    /// Every object in creation order.
    const QList<Entry> &objects() const { return m_objects; }
    /// The entry of \a object, or nullptr.
    const Entry *entryOf(const QObject *object) const;

    /// Empties the lists, then destroys every registered object, oldest first
    /// (containers with their children; an object already taken with its
    /// container is skipped).
    void destroyAll();

private:
    static QString key(const QString &name) { return name.toLower(); }
    QList<Entry> m_objects;
    QHash<QString, QObject *> m_byName;                     // first created wins
    QHash<QString, QHash<QString, QObject *>> m_listByName; // list -> name -> object
    QHash<QString, QList<QObject *>> m_lists;
    QHash<const QObject *, int> m_index;
};

} // namespace vedaris
