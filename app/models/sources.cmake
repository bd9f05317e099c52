# Records of the sales back-end and their decoders.
