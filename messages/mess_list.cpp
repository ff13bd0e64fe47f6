namespace messages_layer {}
