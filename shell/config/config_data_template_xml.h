#pragma once
// The configuration-table pattern for rows read from an XML file (the message
// table). It shares the statics and the rebuild rule of ConfigDataTemplate and
// offers only the single-key look-up.

#include "shell/config/config_data_template.h"

template <class T>
class ConfigDataTemplateXml : private ConfigDataTemplate<T> {
  public:
    using ConfigDataTemplate<T>::Tem;
    using ConfigDataTemplate<T>::size;
    using ConfigDataTemplate<T>::beginBuild;
    using ConfigDataTemplate<T>::insert;
    using ConfigDataTemplate<T>::reset;
};
