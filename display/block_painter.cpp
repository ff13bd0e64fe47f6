namespace display_layer {}
