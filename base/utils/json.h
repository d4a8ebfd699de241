// `Json`, the client's JSON value: nlohmann's basic_json over an object that keeps its keys in
// the order they came (records and request bodies need it). Its entries move when the object
// grows: an object that holds a long text (an answer streamed piece by piece) and gets one more key
// costs that key, not a copy of the text. A key of const type, as in a map, would make every
// growth copy each entry, values and all.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace json_object {

// The object type handed to basic_json: a vector of key-value pairs, looked up from the front
// (objects are small). The comparator and allocator basic_json passes are not used.
template <class Key, class T, class IgnoredLess = std::less<Key>, class IgnoredAllocator = void>
class OrderedObject : public std::vector<std::pair<Key, T>> {
public:
    using Container = std::vector<std::pair<Key, T>>;
    using key_type = Key;
    using mapped_type = T;
    using key_compare = std::equal_to<>; // transparent: looked up by text views too
    using typename Container::const_iterator;
    using typename Container::iterator;
    using typename Container::size_type;
    using typename Container::value_type;

    OrderedObject() = default;
    template <class It> OrderedObject(It first, It last) { insert(first, last); }
    OrderedObject(std::initializer_list<value_type> entries)
        : OrderedObject(entries.begin(), entries.end())
    {
    }

    template <class K> iterator find(const K& key)
    {
        return std::find_if(this->begin(), this->end(), [&](const value_type& entry) { return entry.first == key; });
    }
    template <class K> const_iterator find(const K& key) const
    {
        return std::find_if(this->begin(), this->end(), [&](const value_type& entry) { return entry.first == key; });
    }
    template <class K> size_type count(const K& key) const { return find(key) == this->end() ? 0 : 1; }

    template <class K, class V> std::pair<iterator, bool> emplace(K&& key, V&& value)
    {
        if (const auto it = find(key); it != this->end())
            return {it, false};
        Container::emplace_back(std::forward<K>(key), std::forward<V>(value));
        return {std::prev(this->end()), true};
    }
    std::pair<iterator, bool> insert(const value_type& entry) { return emplace(entry.first, entry.second); }
    std::pair<iterator, bool> insert(value_type&& entry)
    {
        return emplace(std::move(entry.first), std::move(entry.second));
    }
    template <class It> void insert(It first, It last)
    {
        for (; first != last; ++first)
            insert(*first);
    }

    template <class K> T& operator[](K&& key) { return emplace(std::forward<K>(key), T()).first->second; }
    template <class K> T& at(const K& key)
    {
        const auto it = find(key);
        if (it == this->end())
            throw std::out_of_range("key not found");
        return it->second;
    }
    template <class K> const T& at(const K& key) const
    {
        const auto it = find(key);
        if (it == this->end())
            throw std::out_of_range("key not found");
        return it->second;
    }

    using Container::erase; // by position
    template <class K>
    requires(!std::is_convertible_v<const K&, const_iterator>) size_type erase(const K& key)
    {
        const auto it = find(key);
        if (it == this->end())
            return 0;
        Container::erase(it);
        return 1;
    }
};

} // namespace json_object

using Json = nlohmann::basic_json<json_object::OrderedObject>;
