#include "engine/objectRegistry.h"

#include <utility>

namespace vedaris {

void ObjectRegistry::add(QObject *object, const QString &name, const QString &type, const QString &list)
{
    const QString k = key(name);
    m_listByName[list].insert(k, m_listByName[list].value(k, object));
    m_lists[list].append(object);
    if (!m_byName.contains(k))
        m_byName.insert(k, object);
    m_index.insert(object, m_objects.size());
    m_objects.append({object, name, type});
}

QObject *ObjectRegistry::find(const QString &name) const
{
    return m_byName.value(key(name));
}

QObject *ObjectRegistry::find(const QString &name, const QString &list) const
{
    const auto it = m_listByName.constFind(list);
    return it == m_listByName.cend() ? nullptr : it->value(key(name));
}

QList<QObject *> ObjectRegistry::list(const QString &list) const
{
    return m_lists.value(list);
}

const ObjectRegistry::Entry *ObjectRegistry::entryOf(const QObject *object) const
{
    const auto it = m_index.constFind(object);
    return it == m_index.cend() ? nullptr : &m_objects[*it];
}

void ObjectRegistry::destroyAll()
{
    // The lookups hold plain pointers: they are emptied before anything is
    // deleted, so that a destructor asking for an object by name finds none
    // rather than one already gone.
    const QList<Entry> objects = std::exchange(m_objects, {});
    m_byName.clear();
    m_listByName.clear();
    m_lists.clear();
    m_index.clear();
    // Oldest first: a container is created before its children and takes
    // them with it in one walk of its own children, each of which then
    // leaves a parent that is being deleted (no search of a long child list,
    // no layout told of every child); the pointers of the children it took
    // are null by the time their turn comes.
    for (const Entry &e : objects)
        delete e.object.data();
}

} // namespace vedaris
