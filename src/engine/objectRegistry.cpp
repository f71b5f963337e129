#include "engine/objectRegistry.h"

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
    // Newest first: a container is always created before its children, so
    // its children are gone by the time it is deleted.
    for (qsizetype i = m_objects.size() - 1; i >= 0; --i)
        delete m_objects[i].object.data();
    m_objects.clear();
    m_byName.clear();
    m_listByName.clear();
    m_lists.clear();
    m_index.clear();
}

} // namespace vedaris
